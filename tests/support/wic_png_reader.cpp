/*
 * Decodes a PNG held in memory through the Windows Imaging Component and keeps its pixels in the
 * format the decoder reports, with no converter in between. A failed step throws
 * std::runtime_error naming it, except that an image without a palette is accepted. The caller can
 * then hand the result to RgbPixelsOf, which turns 24-bit pixels round into red, green, blue.
 */
#include "wic_png_reader.h"

#include <wrl/client.h>

#include <stdexcept>
#include <string>

namespace kestrova::testing_support {

namespace {

using Microsoft::WRL::ComPtr;

void Check(HRESULT result, const char* step) {
    if (FAILED(result))
        throw std::runtime_error(std::string("WIC cannot read the PNG: ") + step);
}

UINT BitsPerPixel(IWICImagingFactory& factory, const WICPixelFormatGUID& format) {
    ComPtr<IWICComponentInfo> component;
    Check(factory.CreateComponentInfo(format, &component), "pixel format");
    ComPtr<IWICPixelFormatInfo> info;
    Check(component.As(&info), "pixel format info");
    UINT bits = 0;
    Check(info->GetBitsPerPixel(&bits), "bits per pixel");
    return bits;
}

} // namespace

WicPng DecodePngWithWic(const std::vector<std::uint8_t>& file) {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Declared before the COM pointers below, so it is destroyed after them, also when a Check
    // throws: interfaces must be released before COM ends.
    struct ComEnd {
        HRESULT started;
        ~ComEnd() {
            // Only a successful CoInitializeEx may be balanced. It fails when the thread already
            // runs COM in another mode, and decoding then goes on with that.
            if (SUCCEEDED(started))
                ::CoUninitialize();
        }
    } end{com};

    ComPtr<IWICImagingFactory> factory;
    Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_PPV_ARGS(&factory)),
          "factory");
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(&stream), "stream");
    // The stream takes a non-const pointer and reads from this buffer without copying it, so the
    // bytes must stay in place until the pixels are out.
    std::vector<std::uint8_t> copy = file;
    Check(stream->InitializeFromMemory(copy.data(), static_cast<DWORD>(copy.size())), "memory");
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                           &decoder),
          "decoder");
    GUID container{};
    Check(decoder->GetContainerFormat(&container), "container");
    // The decoder is chosen from the content, so a bitmap file, for example, would decode without
    // an error up to here.
    if (container != GUID_ContainerFormatPng)
        throw std::runtime_error("WIC cannot read the PNG: it is another kind of file");
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "frame");

    WicPng png;
    Check(frame->GetSize(&png.width, &png.height), "size");
    Check(frame->GetPixelFormat(&png.format), "pixel format");
    // Rounded up to whole bytes: a row of 5 pixels at 4 bits is 20 bits, (20 + 7) / 8 = 3 bytes.
    const UINT stride = (png.width * BitsPerPixel(*factory.Get(), png.format) + 7) / 8;
    png.pixels.resize(std::size_t{stride} * png.height);
    Check(
        frame->CopyPixels(nullptr, stride, static_cast<UINT>(png.pixels.size()), png.pixels.data()),
        "pixels");
    ComPtr<IWICPalette> palette;
    Check(factory->CreatePalette(&palette), "palette");
    // Fails for an image that has no palette; png.palette then stays empty.
    if (SUCCEEDED(frame->CopyPalette(palette.Get()))) {
        UINT count = 0;
        Check(palette->GetColorCount(&count), "palette size");
        png.palette.resize(count);
        Check(palette->GetColors(count, png.palette.data(), &count), "palette colours");
    }
    return png;
}

std::vector<std::uint8_t> RgbPixelsOf(const WicPng& png) {
    if (png.format != GUID_WICPixelFormat24bppBGR)
        throw std::runtime_error("the PNG is not read as 24-bit blue, green, red");
    std::vector<std::uint8_t> rgb(png.pixels.size());
    // At 24 bits the stride is exactly three bytes a pixel, so there is no row padding to step
    // over.
    for (std::size_t at = 0; at + 2 < png.pixels.size(); at += 3) {
        rgb[at] = png.pixels[at + 2];
        rgb[at + 1] = png.pixels[at + 1];
        rgb[at + 2] = png.pixels[at];
    }
    return rgb;
}

} // namespace kestrova::testing_support
