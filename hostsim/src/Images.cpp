// Images.cpp: decoding (libpng, libjpeg), created images, their drawing context, framework
// images and dialog icons.
#include "hostsim/Images.hpp"

#include "DGImage.hpp"
#include "GXImage.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Resources.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace hostsim {
namespace {

// Stand-in limit on a new picture's side, so that a request cannot ask for gigabytes.
constexpr std::uint32_t kMaxSide = 16384;
// Limit on a decoded picture's side (64 MB decoded at most): a header that claims more is
// refused before anything is allocated for the pixels.
constexpr std::uint32_t kMaxDecodedSide = 4096;

// RGB pictures start opaque black (alpha 255) and RGBA pictures start transparent (alpha 0). Each
// pixel always takes four bytes, whatever the format, so 3 x 2 pixels give 24 bytes.
Picture Blank(int width, int height, PixelFormat format) {
    Picture p;
    p.width = width;
    p.height = height;
    p.format = format;
    std::uint8_t alpha = format == PixelFormat::Rgb ? 255 : 0;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        p.rgba[i] = alpha;
    return p;
}

// ---- PNG ----

struct PngReadSource {
    // A read cursor over the caller's buffer: offset counts the bytes already handed to libpng and
    // never goes past size.
    const unsigned char* data;
    std::size_t size;
    std::size_t offset = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngReadSource*>(png_get_io_ptr(png));
    // The check uses size - offset rather than offset + length, which cannot overflow because
    // offset never exceeds size. png_error leaves through FailPng and the setjmp in DecodePng.
    if (length > source->size - source->offset)
        png_error(png, "read past the end");
    std::copy_n(source->data + source->offset, length, out);
    source->offset += length;
}

void IgnorePngWarning(png_structp, png_const_charp) {}
// Silent: a picture that does not decode is simply empty.
[[noreturn]] void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

Picture DecodePng(const unsigned char* data, std::size_t size) {
    // The eight-byte PNG signature is checked before libpng is set up, so short or foreign data
    // costs nothing.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return Picture();
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    if (png == nullptr)
        return Picture();
    png_infop info = png_create_info_struct(png);
    PngReadSource source{data, size};
    Picture picture;
    std::vector<png_bytep> rows;
    // Every png_error after this point, including the size check and the short-read check, lands
    // here, and the caller gets an empty Picture.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Picture();
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // The size is checked before any pixel memory is allocated, so a 100000 x 1 header is refused
    // at once.
    if (width == 0 || height == 0 || width > kMaxDecodedSide || height > kMaxDecodedSide)
        png_error(png, "size out of range");
    png_byte colorType = png_get_color_type(png, info);
    // Alpha is read from the file's own colour type and tRNS chunk before the transforms, because
    // after png_set_add_alpha every row has a fourth byte. A palette image with tRNS becomes Rgba;
    // plain grey becomes Rgb.
    bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Everything to 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // The 0xFF filler makes pixels without alpha opaque, which matches what Blank gives Rgb
    // pictures.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // png_read_image makes as many passes as an interlaced file needs, all into the same rows.
    png_set_interlace_handling(png);
    // This must come after the transforms and before the rows are read, so that libpng decodes
    // with the 8-bit RGBA layout.
    png_read_update_info(png, info);
    picture = Blank(static_cast<int>(width), static_cast<int>(height),
                    alpha ? PixelFormat::Rgba : PixelFormat::Rgb);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = &picture.rgba[static_cast<std::size_t>(y) * width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

void WritePngBytes(png_structp png, png_bytep bytes, png_size_t length) {
    // The io pointer is the std::string given to png_set_write_fn in EncodePng, so the encoded
    // bytes collect there.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), length);
}

// Nothing needs flushing, because the output is an in-memory string.
void FlushPng(png_structp) {}

// ---- JPEG ----

struct JpegError {
    // The manager is the first member, so the err pointer libjpeg hands back can be cast to
    // JpegError to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// This replaces libjpeg's default error_exit, which ends the process, with a jump back to the
// setjmp in DecodeJpeg.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegSilent(j_common_ptr, int) {}

Picture DecodeJpeg(const unsigned char* data, std::size_t size) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegSilent;
    Picture decoded;
    // The jump target is set before jpeg_create_decompress, so failures from creation onward, and
    // the size check, all end in jpeg_destroy_decompress and an empty Picture.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return Picture();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxDecodedSide ||
        info.image_height > kMaxDecodedSide)
        JpegFail(reinterpret_cast<j_common_ptr>(&info));
    // JCS_EXT_RGBA, a libjpeg-turbo colour space, writes four bytes per pixel with an opaque
    // fourth byte. This fits the Rgb picture and its stride of width * 4.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    decoded = Blank(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    PixelFormat::Rgb);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            &decoded.rgba[static_cast<std::size_t>(info.output_scanline) * info.output_width * 4];
        // One scanline is read per call, straight into its row of the picture.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

Picture Decode(const char* data, std::size_t size, NewDisplay::NativeImage::Encoding encoding) {
    // A null or empty buffer never reaches a decoder. An encoding other than PNG or JPEG also
    // gives an empty Picture.
    if (data == nullptr || size == 0)
        return Picture();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    switch (encoding) {
    case NewDisplay::NativeImage::PNG:
        return DecodePng(bytes, size);
    case NewDisplay::NativeImage::JPEG:
        return DecodeJpeg(bytes, size);
    default:
        return Picture();
    }
}

NewDisplay::NativeImage::Encoding EncodingOfFile(const std::string& path) {
    std::string lower = path;
    // Each char goes through unsigned char before tolower, which keeps negative chars valid. Only
    // the suffix counts: "Icon.PNG" is PNG, "a.JPEG" is JPEG, and "a.gif" is Undecodable.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto endsWith = [&](const std::string& end) {
        return lower.size() >= end.size() &&
               lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".png"))
        return NewDisplay::NativeImage::PNG;
    if (endsWith(".jpg") || endsWith(".jpeg"))
        return NewDisplay::NativeImage::JPEG;
    return NewDisplay::NativeImage::Undecodable;
}

const Picture& EmptyPicture() {
    // The static gives callers a reference that stays valid for the whole program.
    static const Picture empty;
    return empty;
}

// ---- Drawing ----

std::uint8_t ToByte(double v) {
    // The value is clamped to 0..255, then rounded: 254.6 becomes 255 and -3 becomes 0.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Composites a premultiplied colour (0..255 channels, alpha 0..1) over the target pixel.
void Over(Picture& target, int x, int y, const double premultiplied[3], double alpha) {
    // This is source-over blending. Over an opaque pixel, alpha 0.5 and a premultiplied red of 100
    // give outAlpha 1 and red 100 + 0.5 * old red. An Rgb target always keeps outAlpha 1, so it
    // stays opaque.
    std::uint8_t* p = &target.rgba[(static_cast<std::size_t>(y) * target.width + x) * 4];
    double targetAlpha = p[3] / 255.0;
    double outAlpha = alpha + targetAlpha * (1 - alpha);
    if (target.format == PixelFormat::Rgb)
        outAlpha = 1;
    for (int c = 0; c < 3; ++c) {
        double value = premultiplied[c] + p[c] * targetAlpha * (1 - alpha);
        // A result that is fully transparent gets zero colour, which avoids dividing by zero.
        p[c] = outAlpha > 0 ? ToByte(value / outAlpha) : 0;
    }
    p[3] = ToByte(outAlpha * 255);
}

// Sums of the source pixels under [x0, x1) x [y0, y1) (source units), premultiplied and
// weighted by overlap.
void AreaAverage(const Picture& source, double x0, double x1, double y0, double y1,
                 double premultiplied[3], double& alpha) {
    // This is a box filter. For x0 = 0.5 and x1 = 2 (one row high), pixel 0 weighs 0.5 and pixel 1
    // weighs 1, and the sums are divided by 1.5. The area is not clipped to the source, so a box
    // half outside the picture gives half the alpha, which softens the edges.
    double sums[4] = {0, 0, 0, 0};
    double area = (x1 - x0) * (y1 - y0);
    int firstX = std::max(0, static_cast<int>(std::floor(x0)));
    int lastX = std::min(source.width, static_cast<int>(std::ceil(x1)));
    int firstY = std::max(0, static_cast<int>(std::floor(y0)));
    int lastY = std::min(source.height, static_cast<int>(std::ceil(y1)));
    for (int sy = firstY; sy < lastY; ++sy) {
        double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = firstX; sx < lastX; ++sx) {
            double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
            // Boxes whose edges fall on whole pixel edges can bring in cells with zero overlap.
            // Those are skipped.
            if (w <= 0)
                continue;
            std::array<std::uint8_t, 4> px = source.At(sx, sy);
            double a = px[3] / 255.0;
            for (int c = 0; c < 3; ++c)
                sums[c] += w * px[c] * a;
            sums[3] += w * a;
        }
    }
    for (int c = 0; c < 3; ++c)
        premultiplied[c] = area > 0 ? sums[c] / area : 0;
    alpha = area > 0 ? sums[3] / area : 0;
}

} // namespace

Picture SolidPicture(int width, int height, std::array<std::uint8_t, 4> rgba, PixelFormat format) {
    Picture p = Blank(width, height, format);
    // In RGB format the given alpha is replaced by 255, so a solid RGB picture is always opaque.
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        std::copy(rgba.begin(), rgba.end(), p.rgba.begin() + static_cast<std::ptrdiff_t>(i));
        if (format == PixelFormat::Rgb)
            p.rgba[i + 3] = 255;
    }
    return p;
}

std::string EncodePng(const Picture& picture) {
    // An empty picture is reported by throwing, not by returning an empty string.
    if (picture.Empty())
        throw std::runtime_error("EncodePng: empty picture");
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool rgb = picture.format == PixelFormat::Rgb;
    std::vector<std::uint8_t> bytes;
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // libpng's default error handler jumps to png_jmpbuf. That failure becomes an exception after
    // the write struct is freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("EncodePng: libpng failed");
    }
    if (rgb) {
        // Rgb pictures are packed to three bytes per pixel by dropping the fourth byte, to match
        // PNG_COLOR_TYPE_RGB. Rgba pictures are written as they are.
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
            bytes.insert(bytes.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                         picture.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    } else {
        bytes = picture.rgba;
    }
    // A 10-pixel-wide Rgb picture gives a stride of 30 bytes, and an Rgba one gives 40.
    std::size_t stride = static_cast<std::size_t>(picture.width) * (rgb ? 3 : 4);
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = &bytes[static_cast<std::size_t>(y) * stride];
    png_set_write_fn(png, &out, WritePngBytes, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJpeg(const Picture& picture, int quality) {
    if (picture.Empty())
        throw std::runtime_error("EncodeJpeg: empty picture");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates buffer and sets length as it writes. The result is copied into the string
    // and the buffer is released with free.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    // The image size and input colour space are set before jpeg_set_defaults, because the defaults
    // are chosen from in_color_space. The fourth byte of each pixel is not encoded.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row;
    while (info.next_scanline < info.image_height) {
        auto begin = picture.rgba.begin() +
                     static_cast<std::ptrdiff_t>(info.next_scanline) * picture.width * 4;
        // Each row is copied because JSAMPROW is not a pointer to const, while the picture is
        // const.
        row.assign(begin, begin + picture.width * 4);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), length);
    std::free(buffer);
    return out;
}

} // namespace hostsim

// ---- DG ----

const hostsim::Picture& DG::Image::GetPicture() const {
    // An image without a picture returns the shared empty one, so callers always get a valid
    // reference.
    return picture ? *picture : hostsim::EmptyPicture();
}

DG::Icon::Icon(GSResModule module, short resId) : Image(resId, nullptr) {
    // In every early return the icon is left with no picture.
    if (hostsim::detail::Enter("DG::Icon::Icon") != 0)
        return;
    // Only the add-on's own resource module is accepted. Any other module is recorded as misuse.
    if (module != ACAPI_GetOwnResModule()) {
        hostsim::detail::RecordMisuse("DG::Icon " + std::to_string(resId) +
                                      " with a module that is not the add-on's");
        return;
    }
    const hostsim::IconResource* resource = hostsim::FindIcon(resId);
    if (resource == nullptr)
        return;
    std::ifstream file(resource->path, std::ios::binary);
    // A file that is missing or unreadable gives no bytes, and Decode turns that into an empty
    // picture. The decoder is picked from the file's extension.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SetPicture(std::make_shared<const hostsim::Picture>(
        hostsim::Decode(bytes.data(), bytes.size(), hostsim::EncodingOfFile(resource->path))));
}

// ---- NewDisplay ----

NewDisplay::NativeImage::NativeImage(const char* data, Int32 size, Encoding encoding) {
    if (hostsim::detail::Enter("NewDisplay::NativeImage::NativeImage") != 0)
        return;
    // If Enter fails or size is zero or negative, the image stays empty.
    if (size > 0)
        picture = hostsim::Decode(data, static_cast<std::size_t>(size), encoding);
}

NewDisplay::NativeImage::NativeImage(Int32 width, Int32 height, const NativeImage& prototype,
                                     double resolution) {
    if (hostsim::detail::Enter("NewDisplay::NativeImage::NativeImage") != 0)
        return;
    if (prototype.IsEmpty()) {
        hostsim::detail::RecordMisuse("NewDisplay::NativeImage made from an empty prototype");
        return;
    }
    // A size of zero or less silently gives an empty image. Only sides above kMaxSide are recorded
    // as misuse.
    if (width < 1 || height < 1)
        return;
    if (static_cast<UInt32>(width) > hostsim::kMaxSide ||
        static_cast<UInt32>(height) > hostsim::kMaxSide) {
        hostsim::detail::RecordMisuse("NewDisplay::NativeImage of " + std::to_string(width) +
                                      " x " + std::to_string(height) + " pixels");
        return;
    }
    // Only the prototype's pixel format is taken. Its pixels are not copied.
    picture = hostsim::Blank(width, height, prototype.picture.format);
    picture.resolution = resolution;
}

void NewDisplay::NativeContext::FillRect(float left, float top, float width, float height,
                                         const Gfx::Color& color) {
    if (hostsim::detail::Enter("NewDisplay::NativeContext::FillRect") != 0)
        return;
    hostsim::Picture& p = target->picture;
    // Pixels whose centre x + 0.5 lies in [left, left + width).
    auto first = [](float from) { return static_cast<double>(from) - 0.5; };
    // A pixel is filled when its centre lies in [left, left + width). With left 0.3 and width 1,
    // first is -0.2, so x0 is 0 and xEnd is 0.8, which fills only pixel 0, whose centre is 0.5.
    // With left 0.6, pixel 1 alone is filled.
    int x0 = std::max(0, static_cast<int>(std::ceil(first(left))));
    int y0 = std::max(0, static_cast<int>(std::ceil(first(top))));
    double xEnd = std::min<double>(p.width, first(left) + static_cast<double>(width));
    double yEnd = std::min<double>(p.height, first(top) + static_cast<double>(height));
    // Pixels are replaced, not blended. An Rgb target always gets alpha 255.
    std::uint8_t alpha = p.format == hostsim::PixelFormat::Rgb ? 255 : color.alpha;
    for (int y = y0; y < yEnd; ++y)
        for (int x = x0; x < xEnd; ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            px[0] = color.red;
            px[1] = color.green;
            px[2] = color.blue;
            px[3] = alpha;
        }
}

void NewDisplay::NativeContext::DrawImage(const NativeImage& image, float scaleX, float scaleY,
                                          float rotation, float x, float y, bool flipped,
                                          double opacity, FilteringMode filtering,
                                          const BlitEffect* effect) {
    if (hostsim::detail::Enter("NewDisplay::NativeContext::DrawImage") != 0)
        return;
    // Only scaling and moving are done. Any rotation, flip or effect is recorded as misuse and
    // draws nothing.
    if (rotation != 0 || flipped || effect != nullptr) {
        hostsim::detail::RecordMisuse(
            "NewDisplay::NativeContext::DrawImage with a rotation, flip or blit effect");
        return;
    }
    const hostsim::Picture& source = image.picture;
    hostsim::Picture& p = target->picture;
    // !(scale > 0) also turns away NaN. A scale of zero or below, or an infinite one, draws
    // nothing and records no misuse.
    if (source.Empty() || !(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) ||
        !std::isfinite(scaleY))
        return;
    double sx = scaleX, sy = scaleY;
    for (int ty = 0; ty < p.height; ++ty)
        for (int tx = 0; tx < p.width; ++tx) {
            // Each target pixel maps back to a box in source units. With x = 10, sx = 2 and tx =
            // 12, the box is [1, 1.5). Every target pixel is visited, however small the source is.
            double x0 = (tx - x) / sx, x1 = (tx + 1 - x) / sx;
            double y0 = (ty - y) / sy, y1 = (ty + 1 - y) / sy;
            double premultiplied[3] = {0, 0, 0};
            double alpha = 0;
            if (filtering == FilteringMode::NearestNeighbor) {
                // Nearest neighbour takes the source pixel under the box's midpoint. Target pixels
                // that map outside the source are left as they were.
                int nx = static_cast<int>(std::floor((x0 + x1) / 2));
                int ny = static_cast<int>(std::floor((y0 + y1) / 2));
                if (nx < 0 || ny < 0 || nx >= source.width || ny >= source.height)
                    continue;
                std::array<std::uint8_t, 4> px = source.At(nx, ny);
                alpha = px[3] / 255.0;
                for (int c = 0; c < 3; ++c)
                    premultiplied[c] = px[c] * alpha;
            } else {
                hostsim::AreaAverage(source, x0, x1, y0, y1, premultiplied, alpha);
            }
            // Opacity scales both the alpha and the premultiplied colour, so the colour stays
            // consistent with its alpha.
            alpha *= opacity;
            for (double& channel : premultiplied)
                channel *= opacity;
            // A contribution that is fully transparent leaves the target pixel untouched.
            if (alpha > 0)
                hostsim::Over(p, tx, ty, premultiplied, alpha);
        }
}

// ---- GX ----

UInt32 GX::Image::GetWidth(bool inPoints) const {
    double pixels = image.GetWidth();
    // Points are pixels divided by the resolution, rounded down: 101 pixels at resolution 2 give
    // 50 points.
    return static_cast<UInt32>(inPoints ? std::floor(pixels / image.GetResolution()) : pixels);
}

UInt32 GX::Image::GetHeight(bool inPoints) const {
    double pixels = image.GetHeight();
    return static_cast<UInt32>(inPoints ? std::floor(pixels / image.GetResolution()) : pixels);
}

DG::Icon GX::Image::ToDGIcon() const {
    if (image.IsEmpty())
        return DG::Icon();
    // The icon gets its own copy of the picture in a new shared object.
    return DG::Icon(std::make_shared<const hostsim::Picture>(image.GetPicture()));
}
