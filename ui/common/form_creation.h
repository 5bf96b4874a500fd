#pragma once

// How the class library creates a form: the reference is set before the form's constructor runs,
// so the form's own code can already reach itself through it; it is cleared again if the
// constructor fails.

#include <new>

namespace kestrova::ui {

template <class Form> Form* ConstructReferenced(Form*& reference) {
    void* storage = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(storage);
    try {
        return ::new (storage) Form();
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
}

} // namespace kestrova::ui
