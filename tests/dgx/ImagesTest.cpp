// ImagesTest.cpp: the stand-in's imaging: decoding, created images, filling, scaled drawing,
// framework images and the add-on's icon resources.
#include "hostsim/Images.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"

#include <gtest/gtest.h>
#include <string>

using hostsim::Picture;
using hostsim::PixelFormat;
using NewDisplay::NativeImage;
using Rgba = std::array<std::uint8_t, 4>;

namespace {

// Wraps the byte-buffer constructor so tests can pass a std::string; the size is narrowed to
// Int32, and the test buffers here are small enough to fit.
NativeImage Decode(const std::string& bytes, NativeImage::Encoding encoding) {
    return NativeImage(bytes.data(), static_cast<Int32>(bytes.size()), encoding);
}

// Left half red, right half blue, opaque.
Picture TwoHalves(int width, int height) {
    // Starts fully red and opaque, then changes only the red and blue channels of the right half,
    // so green stays 0 and alpha stays 255. With width 8, columns 4 to 7 turn blue. With width 3,
    // width / 2 is 1, so columns 1 and 2 turn blue.
    Picture p = hostsim::SolidPicture(width, height, {255, 0, 0, 255});
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) {
            // Rows run top to bottom with four RGBA bytes per pixel, so pixel (x, y) starts at
            // byte (y * width + x) * 4. The row index is widened to size_t before the multiply.
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = 0;
            px[2] = 255;
        }
    return p;
}

// Draws `source` at the origin, scaled alike in both directions, with averaging.
void DrawScaled(NativeImage& target, const NativeImage& source, float scale, float rotation = 0) {
    // The same factor goes to both scale arguments, with full opacity and Average filtering. The
    // scaled-drawing test relies on Average to blend a target pixel that straddles the colour
    // border.
    target.GetContext().DrawImage(source, scale, scale, rotation, 0, 0, false, 1.0,
                                  NewDisplay::FilteringMode::Average, nullptr);
}

} // namespace

TEST(NativeImage, DecodesPngAndJpeg) {
    Picture rgba = TwoHalves(6, 3);
    // Byte 3 is the alpha of pixel (0, 0). Setting it to 128 checks that the PNG round trip keeps
    // partial transparency exactly and still decodes as Rgba.
    rgba.rgba[3] = 128; // one half-transparent pixel
    NativeImage png = Decode(hostsim::EncodePng(rgba), NativeImage::PNG);
    EXPECT_EQ(png.GetPicture().rgba, rgba.rgba);
    EXPECT_EQ(png.GetPicture().format, PixelFormat::Rgba);

    // A picture encoded from Rgb data must decode as Rgb, and At still reports alpha 255 for it.
    // (3, 4) is the bottom-right pixel of the 4 x 5 picture.
    NativeImage rgbPng =
        Decode(hostsim::EncodePng(hostsim::SolidPicture(4, 5, {1, 2, 3, 255}, PixelFormat::Rgb)),
               NativeImage::PNG);
    EXPECT_EQ(rgbPng.GetPicture().format, PixelFormat::Rgb);
    EXPECT_EQ(rgbPng.GetPicture().At(3, 4), (Rgba{1, 2, 3, 255}));

    // JPEG decodes as Rgb. Because the codec is lossy, the centre pixel (4, 3) is compared within
    // 4 per channel, while alpha must be exactly 255.
    NativeImage jpeg = Decode(hostsim::EncodeJpeg(hostsim::SolidPicture(9, 7, {200, 40, 40, 255})),
                              NativeImage::JPEG);
    ASSERT_FALSE(jpeg.IsEmpty());
    EXPECT_EQ(jpeg.GetWidth(), 9u);
    EXPECT_EQ(jpeg.GetHeight(), 7u);
    EXPECT_EQ(jpeg.GetPicture().format, PixelFormat::Rgb);
    Rgba centre = jpeg.GetPicture().At(4, 3);
    EXPECT_NEAR(centre[0], 200, 4); // lossy
    EXPECT_NEAR(centre[1], 40, 4);
    EXPECT_EQ(centre[3], 255);
}

// Each bad input must give an image that is empty and 0 wide, rather than failing: a refused
// encoding tag, the wrong codec, truncated data, plain text, or no bytes.
TEST(NativeImage, BytesThatDoNotDecodeGiveAnEmptyImage) {
    const std::string png = hostsim::EncodePng(hostsim::SolidPicture(4, 4, {9, 9, 9, 255}));
    const std::string jpeg = hostsim::EncodeJpeg(hostsim::SolidPicture(4, 4, {9, 9, 9, 255}));
    struct Case {
        const char* name;
        std::string bytes;
        NativeImage::Encoding encoding;
    };
    // The first case uses valid PNG bytes, so only the Undecodable tag can make it fail. The cut
    // JPEG keeps just its first 40 bytes.
    const Case cases[] = {
        {"encoding 2", png, NativeImage::Undecodable},
        {"PNG bytes as JPEG", png, NativeImage::JPEG},
        {"JPEG bytes as PNG", jpeg, NativeImage::PNG},
        {"cut PNG", png.substr(0, png.size() / 2), NativeImage::PNG},
        {"cut JPEG", jpeg.substr(0, 40), NativeImage::JPEG},
        {"text", "not a picture", NativeImage::PNG},
        {"no bytes", "", NativeImage::PNG},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case name, since every case runs the same assertions.
        SCOPED_TRACE(c.name);
        NativeImage image = Decode(c.bytes, c.encoding);
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetWidth(), 0u);
    }
}

// Pictures of up to 4096 pixels a side decode; a header that claims more is refused.
TEST(NativeImage, DecodersTakeAtMost4096PixelsASide) {
    struct Case {
        int width, height;
        bool decodes;
    };
    // Each side is tried at the limit and one past it, with the other side kept at 2 so the
    // pictures stay small.
    const Case cases[] = {{4096, 2, true}, {2, 4096, true}, {4097, 2, false}, {2, 4097, false}};
    for (const Case& c : cases) {
        const Picture picture = hostsim::SolidPicture(c.width, c.height, {9, 9, 9, 255});
        // Every size is encoded and decoded with both codecs, so the limit must hold in the PNG
        // decoder and the JPEG decoder alike.
        for (const auto& [encoding, bytes] :
             {std::make_pair(NativeImage::PNG, hostsim::EncodePng(picture)),
              std::make_pair(NativeImage::JPEG, hostsim::EncodeJpeg(picture))}) {
            SCOPED_TRACE(testing::Message()
                         << c.width << " x " << c.height << " encoding " << encoding);
            const NativeImage image = Decode(bytes, encoding);
            EXPECT_EQ(image.IsEmpty(), !c.decodes);
            // A refused picture reports width 0, so the expected width is the case's width only
            // when it decodes.
            EXPECT_EQ(image.GetWidth(), c.decodes ? static_cast<UInt32>(c.width) : 0u);
        }
    }
}

TEST(NativeImage, NewImageTakesThePrototypesFormat) {
    // The PNG prototype decodes as Rgba and the JPEG one as Rgb, so the two prototypes differ in
    // pixel format.
    NativeImage rgbaPrototype =
        Decode(hostsim::EncodePng(hostsim::SolidPicture(2, 2, {5, 5, 5, 255})), NativeImage::PNG);
    NativeImage rgbPrototype =
        Decode(hostsim::EncodeJpeg(hostsim::SolidPicture(2, 2, {5, 5, 5, 255})), NativeImage::JPEG);

    // A new image takes the prototype's format but not its pixels. An Rgba image starts fully
    // transparent and an Rgb one opaque black, as pixel (2, 1) shows.
    NativeImage clear(3, 2, rgbaPrototype, 1.0);
    EXPECT_EQ(clear.GetPicture().format, PixelFormat::Rgba);
    EXPECT_EQ(clear.GetPicture().At(2, 1), (Rgba{0, 0, 0, 0}));
    NativeImage black(3, 2, rgbPrototype, 1.0);
    EXPECT_EQ(black.GetPicture().format, PixelFormat::Rgb);
    EXPECT_EQ(black.GetPicture().At(2, 1), (Rgba{0, 0, 0, 255}));

    // A zero or negative side gives an empty image without recording a misuse, unlike the empty
    // prototype below.
    EXPECT_TRUE(NativeImage(0, 5, rgbaPrototype, 1.0).IsEmpty());
    EXPECT_TRUE(NativeImage(5, -1, rgbaPrototype, 1.0).IsEmpty());
    EXPECT_TRUE(hostsim::Misuses().empty());

    // A default-constructed NativeImage is empty. Using it as a prototype gives an empty image and
    // records exactly one misuse with this text.
    EXPECT_TRUE(NativeImage(4, 4, NativeImage(), 1.0).IsEmpty());
    ASSERT_EQ(hostsim::Misuses().size(), 1u);
    EXPECT_EQ(hostsim::Misuses()[0], "NewDisplay::NativeImage made from an empty prototype");
}

TEST(NativeContext, FillSetsThePixelsWhoseCentreIsInside) {
    NativeImage prototype =
        Decode(hostsim::EncodePng(hostsim::SolidPicture(1, 1, {0, 0, 0, 255})), NativeImage::PNG);
    // The prototype is Rgba, so the 5 x 4 image starts transparent and every pixel outside the
    // rectangle reads {0, 0, 0, 0}.
    NativeImage image(5, 4, prototype, 1.0);
    // Centres 0.5 .. 4.5, the rectangle half open: x from 1.4 to 3.6 takes columns 1, 2, 3;
    // y from 0 to 1.5 takes row 0 only.
    image.GetContext().FillRect(1.4f, 0.0f, 2.2f, 1.5f, Gfx::Color(10, 20, 30, 255));
    const Picture& p = image.GetPicture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Columns 1 to 3 of row 0, as derived in the comment above.
            bool inside = x >= 1 && x <= 3 && y == 0;
            Rgba expected = inside ? Rgba{10, 20, 30, 255} : Rgba{0, 0, 0, 0};
            EXPECT_EQ(p.At(x, y), expected) << x << ", " << y;
        }
    // Beyond the image: clipped.
    image.GetContext().FillRect(-3, -3, 100, 100, Gfx::Color(1, 1, 1, 255));
    // The second rectangle covers the whole image and more. Filling the far corner (4, 3) shows
    // the rectangle is clipped to the image rather than refused.
    EXPECT_EQ(image.GetPicture().At(4, 3), (Rgba{1, 1, 1, 255}));
}

TEST(NativeContext, DrawImageScalesWithAveraging) {
    // The 8 x 4 source is red in columns 0 to 3 and blue in columns 4 to 7. At scale 0.5 each
    // target pixel covers a 2 x 2 block lying wholly in one half, so the 4 x 2 target comes out
    // exactly red, then blue.
    NativeImage source = Decode(hostsim::EncodePng(TwoHalves(8, 4)), NativeImage::PNG);
    NativeImage target(4, 2, source, 1.0);
    DrawScaled(target, source, 0.5f);
    const Picture& p = target.GetPicture();
    EXPECT_EQ(p.At(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.At(1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.At(2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(p.At(3, 1), (Rgba{0, 0, 255, 255}));

    // A target pixel across the border of the halves gets their average.
    NativeImage odd(3, 1, source, 1.0);
    // At 3/8 each target pixel covers 8/3 source columns. The middle one spans columns 2.67 to
    // 5.33: 1.33 red and 1.33 blue. Red and blue therefore each average to 127.5, which is
    // expected as 128.
    DrawScaled(odd, source, 3.0f / 8);
    EXPECT_EQ(odd.GetPicture().At(1, 0), (Rgba{128, 0, 128, 255}));
}

TEST(NativeContext, DrawImageWithRotationIsRecordedAndDrawsNothing) {
    NativeImage source = Decode(hostsim::EncodePng(TwoHalves(4, 4)), NativeImage::PNG);
    NativeImage target(4, 4, source, 1.0);
    // A rotation of 0.5 leaves the target untouched, so pixel (0, 0) stays transparent, and
    // exactly one misuse is recorded.
    DrawScaled(target, source, 1, 0.5f);
    EXPECT_EQ(target.GetPicture().At(0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(hostsim::Misuses().size(), 1u);
}

TEST(GXImage, SizeAndIcon) {
    NativeImage source = Decode(hostsim::EncodePng(TwoHalves(8, 6)), NativeImage::PNG);
    GX::Image image(source);
    // With false, width and height are the image's pixel size, 8 x 6.
    EXPECT_EQ(image.GetWidth(false), 8u);
    EXPECT_EQ(image.GetHeight(false), 6u);
    // At resolution factor 2.0, GetWidth(true) divides the 8 pixels down to 4, while
    // GetWidth(false) still gives 8.
    NativeImage doubleResolution(8, 6, source, 2.0);
    EXPECT_EQ(GX::Image(doubleResolution).GetWidth(true), 4u);
    EXPECT_EQ(GX::Image(doubleResolution).GetWidth(false), 8u);

    // An icon made from an image has resource id 0 and the same pixels as the source. A default
    // GX::Image and a default DG::Icon both give empty icons.
    DG::Icon icon = image.ToDGIcon();
    EXPECT_FALSE(icon.IsEmpty());
    EXPECT_EQ(icon.GetResourceId(), 0);
    EXPECT_EQ(icon.GetPicture().rgba, source.GetPicture().rgba);
    EXPECT_TRUE(GX::Image().ToDGIcon().IsEmpty());
    EXPECT_TRUE(DG::Icon().IsEmpty());
}

TEST(DGIcon, CheckMarkResourcesArePictures) {
    // Each of these ids must resolve in the add-on's own module to a 16 x 16 picture, keeping the
    // id it was asked for.
    const short ids[] = {-3, -4, -5};
    std::vector<Picture> pictures;
    for (short id : ids) {
        SCOPED_TRACE(id);
        DG::Icon icon(ACAPI_GetOwnResModule(), id);
        EXPECT_EQ(icon.GetResourceId(), id);
        // Stops this case before the picture of an empty icon is read.
        ASSERT_FALSE(icon.IsEmpty());
        EXPECT_EQ(icon.GetPicture().width, 16);
        EXPECT_EQ(icon.GetPicture().height, 16);
        pictures.push_back(icon.GetPicture());
    }
    // Unchecked, checked and mixed look different.
    EXPECT_NE(pictures[0].rgba, pictures[1].rgba);
    EXPECT_NE(pictures[0].rgba, pictures[2].rgba);
    EXPECT_NE(pictures[1].rgba, pictures[2].rgba);
    // Loading -4 a second time keeps its id, and nothing in the whole test may record a misuse.
    DG::Icon copy = DG::Icon(ACAPI_GetOwnResModule(), -4);
    EXPECT_EQ(copy.GetResourceId(), -4);
    EXPECT_TRUE(hostsim::Misuses().empty());
}

TEST(DGIcon, MissingResourceOrForeignModule) {
    // An id the own module lacks gives an empty icon that still reports the requested id, and this
    // is not counted as misuse.
    DG::Icon missing(ACAPI_GetOwnResModule(), 123);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.GetResourceId(), 123);
    EXPECT_TRUE(hostsim::Misuses().empty());

    // Any module other than the add-on's own gives an empty icon even for an existing id, and
    // records exactly one misuse.
    DG::Icon foreign(ACAPI_GetOwnResModule() + 1, -3);
    EXPECT_TRUE(foreign.IsEmpty());
    EXPECT_EQ(hostsim::Misuses().size(), 1u);
}
