/*
 * Redirects an imported function by overwriting the pointer that the program's own calls go
 * through. The constructor finds that pointer with ImportSlot, remembers its value and stores the
 * replacement; the destructor stores the remembered value back. Calls made from other modules use
 * their own tables and are unaffected.
 */
#include "import_hook.h"

#include <stdexcept>

namespace kestrova::win32_testing {

namespace {

// Import pages are normally read-only, so the slot is made writable for one store and then gets
// back the protection it had.
void Write(void** slot, void* value) {
    DWORD protection = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, protection, &protection);
}

// The program's import table entry that holds the function's address.
void** ImportSlot(const std::string& library, const std::string& function) {
    auto* const base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const HMODULE module = ::GetModuleHandleA(library.c_str());
    const FARPROC address = module ? ::GetProcAddress(module, function.c_str()) : nullptr;
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         imports.VirtualAddress && entry->Name; ++entry) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library.c_str()) != 0)
            continue;
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        const auto* names =
            entry->OriginalFirstThunk
                ? reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk)
                : nullptr;
        for (; bound->u1.Function; ++bound) {
            // An import by ordinal has no name here, so only its address can match. A slot already
            // holding another hook's replacement no longer matches by address and is found by
            // name.
            bool found = address && reinterpret_cast<FARPROC>(bound->u1.Function) == address;
            if (names && !IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                found = found || function == reinterpret_cast<const char*>(byName->Name);
            }
            if (found)
                return reinterpret_cast<void**>(&bound->u1.Function);
            if (names)
                ++names;
        }
    }
    throw std::runtime_error("the test program does not import " + function + " from " + library);
}

} // namespace

// slot_ has to be declared before original_, whose initializer reads through it. Hooks nested on
// one function must end in reverse order, since each restores the pointer it found.
ImportHook::ImportHook(const std::string& library, const std::string& function, void* replacement)
    : slot_(ImportSlot(library, function)), original_(*slot_) {
    Write(slot_, replacement);
}

ImportHook::~ImportHook() {
    Write(slot_, original_);
}

} // namespace kestrova::win32_testing
