// IconsTest.cpp: picture icons and colour swatches through the content cache: encodings,
// scaling, swatch pixels, cache keys and pictures that give no icon.
#include "lumvex/ac/dgx/Icons.hpp"

#include "hostsim/Host.hpp"
#include "hostsim/Images.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

using hostsim::Picture;
using hostsim::PixelFormat;
using lumvex::AnyKey;
using lumvex::ApplicationContentCache;
using lumvex::ac::dgx::ContentIcon;
using lumvex::ac::dgx::IconData;
using lumvex::ac::dgx::IIconOwner;
using lumvex::ac::dgx::RGBRectangleData;
using lumvex::ac::dgx::RGBRectangleIcon;
using NewDisplay::NativeImage;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Rgba = std::array<std::uint8_t, 4>;

namespace {

// Every pixel is {200, 30, 60, 255}, the values the drawing tests below compare against.
Picture Solid(int width, int height, PixelFormat format = PixelFormat::Rgba) {
    return hostsim::SolidPicture(width, height, {200, 30, 60, 255}, format);
}

// An Icons folder with a few pictures.
class IconFolderTest : public testing::Test {
protected:
    // Adds two 40 x 20 pictures (one with an upper-case JPEG ending), 2 x 2 swatch prototypes in
    // both encodings, and PNG bytes under a .gif name. It also adds two files with image endings
    // whose content does not decode.
    void SetUp() override {
        folder.WriteFile("Icons/a.png", hostsim::EncodePng(Solid(40, 20)));
        folder.WriteFile("Icons/photo.JPG", hostsim::EncodeJpeg(Solid(40, 20)));
        folder.WriteFile("Icons/proto.png", hostsim::EncodePng(Solid(2, 2)));
        folder.WriteFile("Icons/proto.jpeg", hostsim::EncodeJpeg(Solid(2, 2)));
        folder.WriteFile("Icons/png-bytes.gif", hostsim::EncodePng(Solid(4, 4)));
        folder.WriteFile("Icons/corrupt.png", "\x89PNG\r\n\x1a\n but nothing more");
        folder.WriteFile("Icons/corrupt.jpg", "\xff\xd8\xff nothing more");
    }
    std::string Root() const { return folder.Path().string(); }
    // Builds the full path that the cache prints in its NOT FOUND and CANNOT DECODE lines.
    std::string IconPath(const std::string& name) const { return Root() + "/Icons/" + name; }

    TempFolder folder;
};

std::string PngOf(const Picture& picture) { return hostsim::EncodePng(picture); }

} // namespace

// Only the lower-cased text after the last dot counts. ".png" alone is PNG, while "png" without a
// dot and "a.png.bak" are Undecodable.
TEST(IconEncoding, ByLowerCasedEnding) {
    struct Case {
        const char* path;
        NativeImage::Encoding encoding;
    };
    const Case cases[] = {
        {"A.PNG", NativeImage::PNG},
        {"b.JPeG", NativeImage::JPEG},
        {"dir/c.jpg", NativeImage::JPEG},
        {"c.gif", NativeImage::Undecodable},
        {".png", NativeImage::PNG},
        {"png", NativeImage::Undecodable},
        {"a.png.bak", NativeImage::Undecodable},
        {"", NativeImage::Undecodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IIconOwner::_GetEncoding(c.path), c.encoding);
    }
}

// The factor is the smaller of box width over width and box height over height, never above one.
// Each side is truncated and kept at least one pixel. For example, 300 x 100 into 130 x 33 uses 33
// / 100 = 0.33 and gives 99 x 33, while 10 x 10 into 0 x 0 gives 1 x 1.
TEST(IconScale, FitsTheBoxWithoutEnlarging) {
    struct Case {
        int width, height;
        glm::dvec2 box;
        int scaledWidth, scaledHeight;
    };
    const Case cases[] = {
        {300, 100, {130, 33}, 99, 33}, {64, 64, {33, 33}, 33, 33},
        {30, 20, {50, 50}, 30, 20}, // never enlarged
        {33, 10, {33, 33}, 33, 10}, // exactly as wide as the box: not scaled
        {35, 68, {33, 33}, 16, 32}, // rounding of the doubles loses a pixel
        {50, 55, {33, 33}, 29, 33},    {1000, 2, {33, 33}, 33, 1}, // 0.066 pixels high: kept at one
        {10, 10, {0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << " into " << c.box.x << " x " << c.box.y);
        std::string png = PngOf(Solid(c.width, c.height));
        IconData icon(png.data(), static_cast<int>(png.size()), NativeImage::PNG);
        icon.Scale(c.box);
        // The scaled size must agree in the host image, the native image and the icon's picture.
        EXPECT_EQ(icon.gxImage.GetWidth(false), static_cast<UInt32>(c.scaledWidth));
        EXPECT_EQ(icon.gxImage.GetHeight(false), static_cast<UInt32>(c.scaledHeight));
        EXPECT_EQ(icon.image.GetWidth(), static_cast<UInt32>(c.scaledWidth));
        EXPECT_EQ(icon.Icon().GetPicture().width, c.scaledWidth);
        EXPECT_EQ(icon.Icon().GetPicture().height, c.scaledHeight);
    }
    // The host simulator recorded no misuse of its drawing calls while scaling.
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// A 64 x 32 picture into 16 x 16 scales by 0.25 to 16 x 8. Source columns 0..31 land in 0..7 and
// columns 32..63 in 8..15, so the corners of each half must keep their colour.
TEST(IconScale, DrawsThePictureScaled) {
    Picture halves = Solid(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            halves.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + 1] = 250; // right half green
    std::string png = PngOf(halves);
    IconData icon(png.data(), static_cast<int>(png.size()), NativeImage::PNG);
    icon.Scale({16, 16});
    const Picture& p = icon.Icon().GetPicture();
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 8);
    EXPECT_EQ(p.format, PixelFormat::Rgba);
    EXPECT_EQ(p.At(0, 0), (Rgba{200, 30, 60, 255}));
    EXPECT_EQ(p.At(7, 7), (Rgba{200, 30, 60, 255}));
    EXPECT_EQ(p.At(8, 0), (Rgba{200, 250, 60, 255}));
    EXPECT_EQ(p.At(15, 7), (Rgba{200, 250, 60, 255}));
}

TEST_F(IconFolderTest, SwatchPixelsAndSizes) {
    struct Case {
        const char* prototype;
        RGBRectangleData data;
        Rgba pixel;
        int width, height;
        PixelFormat format;
    };
    // Channels are value * 255 truncated, and sizes are truncated too: 0.5 gives 127, 0.999 gives
    // 254, and 10.9 x 5.5 gives 10 x 5. The pixel format follows the prototype, so the JPEG
    // prototype gives RGB.
    const Case cases[] = {
        {"proto.png", {1.0, 0.5, 0.0, 16, 16}, {255, 127, 0, 255}, 16, 16, PixelFormat::Rgba},
        {"proto.png", {0.999, 0, 1, 20, 10}, {254, 0, 255, 255}, 20, 10, PixelFormat::Rgba},
        {"proto.png", {0.2, 0.4, 0.6, 10.9, 5.5}, {51, 102, 153, 255}, 10, 5, PixelFormat::Rgba},
        {"proto.jpeg", {0, 0, 0.5, 3, 4}, {0, 0, 127, 255}, 3, 4, PixelFormat::Rgb},
    };
    ApplicationContentCache cache(Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data.r << " " << c.data.g << " " << c.data.b << " "
                                        << c.data.width << " x " << c.data.height);
        auto swatch = cache.Find<RGBRectangleIcon>(c.prototype, AnyKey(c.data));
        ASSERT_NE(swatch, nullptr);
        const Picture& p = swatch->Icon().GetPicture();
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        EXPECT_EQ(p.format, c.format);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(p.At(x, y), c.pixel) << x << ", " << y;
    }
}

TEST_F(IconFolderTest, SwatchWithoutColourOrSize) {
    ApplicationContentCache cache(Root());
    // An empty key still yields a swatch, with an empty icon. So does a width of 0.5, which
    // truncates to zero.
    auto plain = cache.Find<RGBRectangleIcon>("proto.png", AnyKey());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Icon().IsEmpty());
    auto thin =
        cache.Find<RGBRectangleIcon>("proto.png", AnyKey(RGBRectangleData{1, 1, 1, 0.5, 9}));
    ASSERT_NE(thin, nullptr);
    EXPECT_TRUE(thin->Icon().IsEmpty());
}

// A prototype is decoded once for each swatch size; every further swatch of that size only
// fills its rectangle.
TEST_F(IconFolderTest, SwatchesOfOneSizeDecodeTheirPrototypeOnce) {
    ApplicationContentCache cache(Root());
    // Four swatches are 16 x 16 and one is 8 x 8, so there are two sizes and four native images in
    // all.
    const RGBRectangleData swatches[] = {{1, 0, 0, 16, 16},
                                         {0, 1, 0, 16, 16},
                                         {0, 0, 1, 16, 16},
                                         {1, 1, 0, 16, 16},
                                         {1, 0, 0, 8, 8}};
    const int before = hostsim::CallCount("NewDisplay::NativeImage::NativeImage");
    for (const RGBRectangleData& d : swatches) {
        auto swatch = cache.Find<RGBRectangleIcon>("proto.png", AnyKey(d));
        ASSERT_NE(swatch, nullptr);
        const Picture& p = swatch->Icon().GetPicture();
        EXPECT_EQ(p.width, static_cast<int>(d.width));
        // The last pixel checks that the fill reaches the corner, with each channel value * 255
        // truncated.
        EXPECT_EQ(p.At(p.width - 1, p.height - 1),
                  (Rgba{static_cast<std::uint8_t>(d.r * 255), static_cast<std::uint8_t>(d.g * 255),
                        static_cast<std::uint8_t>(d.b * 255), 255}));
    }
    EXPECT_EQ(hostsim::CallCount("NewDisplay::NativeImage::NativeImage") - before, 4)
        << "a decode and a blank picture for each of the two sizes";
}

// Requests in order; each gives the object of an earlier request, a new object, or null.
TEST_F(IconFolderTest, CacheKeys) {
    // A result is either the index of the earlier request whose object must come back, or one of
    // these two markers.
    constexpr int kNew = -1, kNull = -2;
    enum Kind { Picture_, Swatch };
    struct Request {
        const char* what;
        Kind kind;
        const char* name;
        AnyKey key;
        int result;
    };
    const RGBRectangleData orange{1, 0.5, 0, 16, 16};
    const Request requests[] = {
        /* 0 */ {"picture in a box", Picture_, "a.png", AnyKey(glm::dvec2(16, 16)), kNew},
        /* 1 */ {"same box", Picture_, "a.png", AnyKey(glm::dvec2(16, 16)), 0},
        /* 2 */ {"other box", Picture_, "a.png", AnyKey(glm::dvec2(32, 16)), kNew},
        /* 3 */ {"no box", Picture_, "a.png", AnyKey(), kNew},
        /* 4 */ {"JPEG, other name", Picture_, "photo.JPG", AnyKey(glm::dvec2(16, 16)), kNew},
        /* 5 */ {"swatch", Swatch, "proto.png", AnyKey(orange), kNew},
        /* 6 */ {"same swatch", Swatch, "proto.png", AnyKey(orange), 5},
        /* 7 */
        {"other width", Swatch, "proto.png", AnyKey(RGBRectangleData{1, 0.5, 0, 8, 16}), kNew},
        /* 8 */
        {"other height", Swatch, "proto.png", AnyKey(RGBRectangleData{1, 0.5, 0, 16, 8}), kNew},
        /* 9 */
        {"other colour", Swatch, "proto.png", AnyKey(RGBRectangleData{1, 0.5, 0.1, 16, 16}), kNew},
        /* 10 */ {"missing picture", Picture_, "none.png", AnyKey(), kNull},
        /* 11 */ {"missing again", Picture_, "none.png", AnyKey(), kNull},
        /* 12 */ {"missing prototype", Swatch, "none.png", AnyKey(orange), kNull},
    };
    ApplicationContentCache cache(Root());
    std::vector<std::shared_ptr<IIconOwner>> got;
    std::string expectedErr;
    // Each missing lookup prints a NOT FOUND line. The repeat in request 11 prints again, so a
    // missing picture is not remembered.
    CaptureStderr();
    for (const Request& r : requests) {
        SCOPED_TRACE(r.what);
        std::shared_ptr<IIconOwner> icon;
        if (r.kind == Picture_)
            icon = cache.Find<ContentIcon>(r.name, r.key);
        else
            icon = cache.Find<RGBRectangleIcon>(r.name, r.key);
        if (r.result == kNull) {
            EXPECT_EQ(icon, nullptr);
            expectedErr += "NOT FOUND: " + IconPath(r.name) + "\n";
        } else if (r.result == kNew) {
            ASSERT_NE(icon, nullptr);
            EXPECT_FALSE(icon->Icon().IsEmpty());
            for (const auto& earlier : got)
                EXPECT_NE(icon, earlier);
        } else {
            EXPECT_EQ(icon, got[static_cast<std::size_t>(r.result)]);
        }
        // Nulls are kept too, so indexes in got match request numbers.
        got.push_back(icon);
    }
    EXPECT_EQ(GetCapturedStderr(), expectedErr);
    // The new objects are requests 0, 2, 3, 4, 5, 7, 8 and 9. The swatches use three sizes (16 x
    // 16, 8 x 16 and 16 x 8), giving 8 + 3 = 11. Nothing is stored for the misses.
    EXPECT_EQ(cache.Count(), 11u) << "eight objects and the prototype of each swatch size";
    // Swatches that differ only in size hash alike and are still two keys.
    EXPECT_EQ(requests[5].key.Hash(), requests[7].key.Hash());
    EXPECT_NE(requests[5].key, requests[7].key);
    // The scaled picture fits its box.
    EXPECT_EQ(got[0]->Icon().GetPicture().width, 16);
    EXPECT_EQ(got[0]->Icon().GetPicture().height, 8);
    EXPECT_EQ(got[3]->Icon().GetPicture().width, 40);
}

// A key holding the other kind's data fails its cast before anything is stored.
TEST_F(IconFolderTest, KeyOfTheWrongKindThrowsAndCachesNothing) {
    ApplicationContentCache cache(Root());
    EXPECT_THROW(cache.Find<ContentIcon>("a.png", AnyKey(RGBRectangleData{1, 1, 1, 4, 4})),
                 std::bad_cast);
    EXPECT_THROW(cache.Find<RGBRectangleIcon>("proto.png", AnyKey(glm::dvec2(4, 4))),
                 std::bad_cast);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(IconFolderTest, PicturesThatDoNotDecodeGiveNoIcon) {
    struct Case {
        const char* name;
        bool swatch;
    };
    // png-bytes.gif fails on its ending alone, though its bytes are PNG, and the corrupt files
    // fail in decoding. Each request prints one CANNOT DECODE line and returns null.
    const Case cases[] = {
        {"png-bytes.gif", false}, // encoding 2
        {"corrupt.png", false},   {"corrupt.jpg", false},
        {"png-bytes.gif", true},  {"corrupt.png", true},
    };
    ApplicationContentCache cache(Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.swatch ? " as prototype" : ""));
        CaptureStderr();
        std::shared_ptr<IIconOwner> icon;
        if (c.swatch)
            icon = cache.Find<RGBRectangleIcon>(c.name, AnyKey(RGBRectangleData{1, 0, 0, 4, 4}));
        else
            icon = cache.Find<ContentIcon>(c.name, AnyKey(glm::dvec2(2, 2)));
        EXPECT_EQ(icon, nullptr);
        EXPECT_EQ(GetCapturedStderr(), "CANNOT DECODE: " + IconPath(c.name) + "\n");
    }
    // Failed decodes leave nothing in the cache.
    EXPECT_EQ(cache.Count(), 0u);
    // Nothing was drawn from an empty picture.
    EXPECT_TRUE(hostsim::Misuses().empty());
    EXPECT_EQ(hostsim::CallCount("NewDisplay::NativeContext::DrawImage"), 0);
    EXPECT_EQ(hostsim::CallCount("NewDisplay::NativeContext::FillRect"), 0);
}

// The icon is reached through shared_from_this on each of its two bases. Since neither pointer is
// owner_before the other, both share one owner.
TEST_F(IconFolderTest, OneOwnerForBothBases) {
    ApplicationContentCache cache(Root());
    std::shared_ptr<ContentIcon> icon = cache.Find<ContentIcon>("a.png", AnyKey());
    ASSERT_NE(icon, nullptr);
    std::shared_ptr<IIconOwner> owner = static_cast<IIconOwner&>(*icon).shared_from_this();
    std::shared_ptr<lumvex::ApplicationContentObject> content =
        static_cast<lumvex::ApplicationContentObject&>(*icon).shared_from_this();
    EXPECT_FALSE(owner.owner_before(content) || content.owner_before(owner));
    // The IIconOwner pointer is a base of the same object the cache returned.
    EXPECT_EQ(owner.get(), static_cast<IIconOwner*>(icon.get()));
}

// The add-on folder's own pictures: every product icon the sample catalogue names, the brush
// and the swatch prototypes.
TEST(AddOnPictures, DecodeAsIcons) {
    // Loads the sample catalogue from the add-on's data folder.
    pugi::xml_document catalogue;
    ASSERT_TRUE(catalogue.load_file(PELMO_ADDON_DATA_DIR "/pelmo_product_db.xml"));
    std::vector<std::string> names = {"brush.png", "color_icon_prototype.png",
                                      "color_icon_prototype_small.png"};
    // The XPath picks every Product whose icon attribute is present and non-empty.
    for (const pugi::xpath_node& product : catalogue.select_nodes("//Product[@icon!='']"))
        names.push_back(product.node().attribute("icon").value());
    // At least one product icon must be found besides the three fixed names.
    ASSERT_GT(names.size(), 3u);
    ApplicationContentCache cache(PELMO_ADDON_DATA_DIR);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Every picture must decode and fit a 24 x 24 box.
        auto icon = cache.Find<ContentIcon, glm::dvec2>(name, glm::dvec2(24, 24));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->Icon().IsEmpty());
        EXPECT_LE(icon->Icon().GetPicture().width, 24);
    }
    // A 12 x 12 green swatch from the small prototype, whose far corner at (11, 11) must be pure
    // green.
    auto swatch = cache.Find<RGBRectangleIcon>("color_icon_prototype_small.png",
                                               AnyKey(RGBRectangleData{0, 1, 0, 12, 12}));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->Icon().GetPicture().At(11, 11), (Rgba{0, 255, 0, 255}));
}
