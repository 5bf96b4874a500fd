/*
 * Encodes and decodes PNG in memory through the Windows Imaging Component. The encoders lay out
 * pixels the way Windows expects and share EncodeFrame, which starts COM, drives the encoder into
 * a memory stream and copies the finished file out; any failed step throws through Check.
 * DecodePng runs the same kind of chain for reading, but notes the first failed step in the
 * picture's problem and returns. In both, COM objects must be released before COM is ended on the
 * thread, and the order of declarations sees to that.
 */
#include "image_files/png_file.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

using Microsoft::WRL::ComPtr;

// Gives the system's words with the code behind them, as in "text (0x8007000E)", or "error
// 0x8007000E" when Windows has no text for it.
std::string SystemText(HRESULT result) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    if (length == 0)
        return std::string("error ") + code;
    std::string message(text, length);
    ::LocalFree(text);
    // Line ends and full stops are cut off so that the code can follow on the same line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message + " (" + code + ")";
}

// Stops the encoding at the first failed step by throwing, with the step named in the message.
// Success codes other than S_OK, such as S_FALSE, pass.
void Check(HRESULT result, const char* step) {
    if (FAILED(result))
        throw std::runtime_error(std::string("PNG encoding failed: ") + step + ": " +
                                 SystemText(result));
}

// COM for the calling thread while a file is encoded, so the encoder works from any thread of
// any program. A thread already in COM keeps its apartment, whichever it is: WIC works in both.
class ComForThisThread {
  public:
    ComForThisThread() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
        // RPC_E_CHANGED_MODE means the thread is already in the other kind of apartment, which
        // will do. After any other failure Check throws, and the destructor does not run for an
        // object whose constructor threw.
        if (result_ != RPC_E_CHANGED_MODE)
            Check(result_, "starting COM");
    }
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;
    ~ComForThisThread() {
        // S_OK and S_FALSE both count as a start and each needs its own CoUninitialize. After
        // RPC_E_CHANGED_MODE nothing was started, and ending COM here would take it from whoever
        // did.
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }

  private:
    HRESULT result_;
};

// One frame of width x height pixels in the given format, with the colours as its palette when
// there are any, encoded as PNG into memory.
std::vector<std::uint8_t> EncodeFrame(UINT width, UINT height, const WICPixelFormatGUID& format,
                                      UINT stride, std::vector<BYTE> pixels,
                                      std::span<WICColor> colours) {
    // Declared first, so it is destroyed last: every ComPtr below is released while COM still
    // runs, also when a Check throws.
    const ComForThisThread com;
    ComPtr<IWICImagingFactory> factory;
    Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_PPV_ARGS(&factory)),
          "starting the Windows Imaging Component");
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory when its last reference goes.
    Check(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), "making a stream in memory");
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder),
          "finding the PNG encoder");
    Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "starting the encoder");
    ComPtr<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(&frame, nullptr), "making the image");
    // The frame takes its settings in a fixed order: Initialize, then size, format and palette,
    // then the pixels, then Commit.
    Check(frame->Initialize(nullptr), "starting the image");
    Check(frame->SetSize(width, height), "sizing the image");
    // The encoder may offer another format than the one asked for; pixels laid out for one
    // would be read as the other.
    WICPixelFormatGUID granted = format;
    Check(frame->SetPixelFormat(&granted), "setting the pixel format");
    if (granted != format)
        throw std::runtime_error(
            "PNG encoding failed: the encoder does not take this pixel format");
    // The RGB encoder passes no colours and skips this. Indexed pixels need their palette set
    // before they are written.
    if (!colours.empty()) {
        ComPtr<IWICPalette> palette;
        Check(factory->CreatePalette(&palette), "making the palette");
        Check(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())),
              "filling the palette");
        Check(frame->SetPalette(palette.Get()), "setting the palette");
    }
    Check(frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()), pixels.data()),
          "writing the pixels");
    // The frame is committed before the encoder; only after both does the stream hold a complete
    // PNG.
    Check(frame->Commit(), "finishing the image");
    Check(encoder->Commit(), "finishing the file");

    // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
    STATSTG status{};
    Check(stream->Stat(&status, STATFLAG_NONAME), "measuring the file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.cbSize.QuadPart));
    // Writing left the position further on in the stream; without going back to the start, the
    // read would miss the file's beginning.
    Check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), "reading the file back");
    ULONG read = 0;
    Check(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read),
          "reading the file back");
    // A stream may report success and still give fewer bytes, so the count is compared as well.
    if (read != bytes.size())
        throw std::runtime_error("PNG encoding failed: the file could not be read back whole");
    return bytes;
}

// Why a read failed at step, in the words DecodePng gives.
std::string ReadProblem(HRESULT result, const char* step) {
    return std::string(step) + ": " + SystemText(result);
}

// A PNG palette image has 1, 2, 4 or 8 bits a pixel, and each depth has a format of its own here.
bool IsIndexed(const WICPixelFormatGUID& format) {
    return format == GUID_WICPixelFormat1bppIndexed || format == GUID_WICPixelFormat2bppIndexed ||
           format == GUID_WICPixelFormat4bppIndexed || format == GUID_WICPixelFormat8bppIndexed;
}

} // namespace

PngPicture DecodePng(std::span<const std::uint8_t> bytes) {
    PngPicture picture;
    // Notes the reason and returns true on failure. In the conditions joined by || below, the
    // first failure therefore skips the later calls, which would use objects that were not made.
    const auto failed = [&picture](HRESULT result, const char* step) {
        if (FAILED(result))
            picture.problem = ReadProblem(result, step);
        return FAILED(result);
    };
    HRESULT comResult = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The changed-mode code is itself a failure code, so it is tested first; otherwise failed
    // would record it as a problem. ComForThisThread is no help here, as it throws.
    if (comResult != RPC_E_CHANGED_MODE && failed(comResult, "starting COM"))
        return picture;
    // Ends COM when DecodePng returns, but only if the start above succeeded.
    struct ComEnd {
        HRESULT result;
        ~ComEnd() {
            if (SUCCEEDED(result))
                ::CoUninitialize();
        }
    } comEnd{comResult};
    // Everything of COM is released before COM ends.
    [&] {
        // A return in here leaves only the lambda. The ComPtrs are released at that point, and
        // comEnd runs later, when DecodePng itself returns.
        ComPtr<IWICImagingFactory> factory;
        if (failed(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&factory)),
                   "starting the Windows Imaging Component"))
            return;
        ComPtr<IWICStream> stream;
        // The stream reads straight from the caller's bytes without copying them, so they must
        // outlive it. The cast is there because the call takes a pointer to non-const.
        if (failed(factory->CreateStream(&stream), "making a stream") ||
            failed(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                                static_cast<DWORD>(bytes.size())),
                   "reading the file"))
            return;
        ComPtr<IWICBitmapDecoder> decoder;
        if (failed(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder),
                   "finding the PNG decoder") ||
            failed(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand),
                   "reading the PNG"))
            return;
        ComPtr<IWICBitmapFrameDecode> frame;
        if (failed(decoder->GetFrame(0, &frame), "reading the image"))
            return;
        UINT width = 0;
        UINT height = 0;
        if (failed(frame->GetSize(&width, &height), "reading the image's size"))
            return;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        // Widened before multiplying, so that large sides cannot wrap round to a small product and
        // pass the limit.
        const std::uint64_t pixels = std::uint64_t{width} * height;
        if (pixels > MaxPngPixels) {
            picture.problem = std::to_string(width) + " x " + std::to_string(height) +
                              " pixels, more than " + std::to_string(MaxPngPixels) +
                              " that are read";
            return;
        }
        WICPixelFormatGUID format{};
        if (failed(frame->GetPixelFormat(&format), "reading the pixel format"))
            return;
        if (IsIndexed(format)) {
            ComPtr<IWICPalette> palette;
            UINT count = 0;
            if (failed(factory->CreatePalette(&palette), "making the palette") ||
                failed(frame->CopyPalette(palette.Get()), "reading the palette") ||
                failed(palette->GetColorCount(&count), "reading the palette"))
                return;
            // Room for at most 256 colours, whatever count says; got then tells how many were
            // really filled in.
            std::vector<WICColor> colours(std::min<UINT>(count, 256));
            UINT got = 0;
            if (failed(palette->GetColors(static_cast<UINT>(colours.size()), colours.data(), &got),
                       "reading the palette"))
                return;
            // Set only once the palette has been read, so a failure before this leaves it false.
            picture.indexed = true;
            // A WICColor of 0xFF102030 gives red 0x10, green 0x20 and blue 0x30; the casts cut off
            // the higher bits, alpha among them.
            for (UINT i = 0; i < got && i < colours.size(); ++i)
                picture.palette.push_back(MakeColor(static_cast<std::uint8_t>(colours[i] >> 16),
                                                    static_cast<std::uint8_t>(colours[i] >> 8),
                                                    static_cast<std::uint8_t>(colours[i])));
            return;
        }
        // Any other image as blue, green, red and alpha; alpha is dropped.
        ComPtr<IWICFormatConverter> converter;
        // Grey, 16-bit and other formats all become this one layout, so the loop below needs to
        // know only one.
        if (failed(factory->CreateFormatConverter(&converter), "making a converter") ||
            failed(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                         WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom),
                   "converting the pixels"))
            return;
        // The limit of 4194304 pixels keeps the whole buffer to 16 MiB, so its size fits the UINT
        // that CopyPixels takes.
        const UINT stride = width * 4;
        std::vector<BYTE> rows(static_cast<std::size_t>(pixels) * 4);
        if (failed(
                converter->CopyPixels(nullptr, stride, static_cast<UINT>(rows.size()), rows.data()),
                "reading the pixels"))
            return;
        picture.pixels.resize(static_cast<std::size_t>(pixels));
        // The bytes lie as blue, green, red, alpha, so red is at offset 2 and blue at 0.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = MakeColor(rows[4 * i + 2], rows[4 * i + 1], rows[4 * i]);
    }();
    // A picture with a problem carries no colours, though its width and height stay if they were
    // already read.
    if (!picture.problem.empty()) {
        picture.palette.clear();
        picture.pixels.clear();
    }
    return picture;
}

std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const ColorValue> pixels) {
    // Windows keeps 24-bit pixels as blue, green, red, each row padded to a multiple of four.
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) / 4 * 4;
    // The vector starts as zeros, so the padding bytes the loop never reaches are 0.
    std::vector<BYTE> rows(std::size_t{stride} * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        BYTE* row = rows.data() + y * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            // The source has no padding, so its rows are width apart while the target's are stride
            // apart. pixels must hold width x height colours.
            const ColorValue color = pixels[y * static_cast<std::size_t>(width) + x];
            row[x * 3] = BlueOf(color);
            row[x * 3 + 1] = GreenOf(color);
            row[x * 3 + 2] = RedOf(color);
        }
    }
    return EncodeFrame(static_cast<UINT>(width), static_cast<UINT>(height),
                       GUID_WICPixelFormat24bppBGR, stride, std::move(rows), {});
}

std::vector<std::uint8_t>
EncodeIndexedPng(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                 const Palette& palette) {
    return EncodeIndexedRowsPng(cells, palette);
}

std::vector<std::uint8_t> EncodeIndexedRowsPng(std::span<const std::uint8_t> cells,
                                               const Palette& palette) {
    // WIC's colours are 0xAARRGGBB; every entry is opaque.
    std::array<WICColor, PaletteEntryCount> colours{};
    // Red 0x10, green 0x20 and blue 0x30 become 0xFF102030.
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        colours[i] = 0xFF000000u | WICColor{RedOf(palette[i])} << 16 |
                     WICColor{GreenOf(palette[i])} << 8 | BlueOf(palette[i]);
    // The cells must be whole rows: 512 give a height of 2, and a remainder would be dropped.
    const auto height = static_cast<int>(cells.size() / ShadingImage::Width);
    // At one byte a pixel the stride is simply the width. The cells are copied because WritePixels
    // takes a pointer to non-const bytes.
    return EncodeFrame(ShadingImage::Width, height, GUID_WICPixelFormat8bppIndexed,
                       ShadingImage::Width, std::vector<BYTE>(cells.begin(), cells.end()), colours);
}

} // namespace kestrova
