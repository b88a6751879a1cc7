// MasterGDL.cpp: the master GDL script of a textured variation: a header of GDL variables
// for its colour, gloss, name and texture, followed by the master-script template of its
// texture.
#include "HostAPI.hpp"
#include "controllers/ColorManagerController.hpp"
#include "lumvex/Converters.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/core/Platform.hpp"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

namespace pelmo {

namespace {

// Room of the host's 8-bit material name, terminator included.
const Int32 MaterialName8Size = 512;
// Room reserved for a template at most; larger ones are read all the same.
const std::streamoff MaxTemplateReserve = std::streamoff(1) << 26;
const std::size_t TemplateChunkSize = 1 << 16;
// The highest gloss the host's materials take (their specular reflection in percent).
const std::uint32_t MaxGloss = 100;
// Colour channels beyond this are printed as this (a double's integer part fits).
const double ChannelLimit = 9.0e18;

// One of the four I/O reports: message, the path concerned and the system's text for errno.
void _ReportIOFailure(const char* message, const std::u16string& path) {
    const int error = errno;
    std::ostringstream text;
    text << message << " [" << path << "]: " << std::strerror(error) << "\n";
    lumvex::ac::interop::WriteReportText(lumvex::U(text.str()), false);
}

// A variation refused before any file is touched: the reason, then the alert.
void _ReportRefused(const std::u16string& reason, const std::u16string& materialName) {
    lumvex::ac::interop::WriteReportText(reason + u"\n", false);
    ColorManagerController::ReportIOError(materialName);
}

// Whether the text can stand between the double quotes of a GDL string: no double quote, no
// backslash (which may start an escape) and no control character (NUL included).
bool _FitsGdlString(const std::u16string& text) {
    return std::none_of(text.begin(), text.end(), [](char16_t unit) {
        return unit == u'"' || unit == u'\\' || unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
    });
}

// Whether the base names a file inside the template folder.
bool _IsPlainFileBase(const std::string& base) {
    return base != "." && base != ".." &&
           base.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The host's 8-bit form of the name; false when it does not come back unchanged (a character
// the 8-bit code lacks, or a name longer than the host's buffer).
bool _ToHost8Bit(const std::u16string& name, std::string& name8) {
    char buffer[MaterialName8Size] = {};
    const Int32 length = CHUnicode2ANSI(name.data(), static_cast<Int32>(name.size()), buffer,
                                        MaterialName8Size, CC_Latin1, true, nullptr);
    if (length < 0 || length >= MaterialName8Size)
        return false;
    name8.assign(buffer, static_cast<std::size_t>(length));
    return GS::UniString(buffer, static_cast<USize>(length), CC_Latin1) ==
           GS::UniString(name.data(), static_cast<USize>(name.size()));
}

// A colour component of 0 to 1 as 0 to 255: ceil(c * 255 - 0.5), an integer in any case.
std::string _Channel(double component) {
    double value = std::ceil(component * 255.0 - 0.5);
    if (std::isnan(value))
        value = 0.0;
    value = std::max(-ChannelLimit, std::min(ChannelLimit, value));
    return std::to_string(static_cast<long long>(value));
}

// Appends the rest of the stream; `size` is its expected length, a hint only, since what is
// not a regular file may claim any size. False when reading failed.
bool _AppendAll(std::istream& in, std::streamoff size, std::string& text) {
    text.reserve(text.size() + static_cast<std::size_t>(std::min(size, MaxTemplateReserve)) + 1);
    char chunk[TemplateChunkSize];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

} // namespace

std::ostream& operator<<(std::ostream& os, const std::u16string& text) {
    return os << lumvex::S(text);
}

void ColorManagerController::ReportIOError(const std::u16string& materialName) {
    lumvex::ac::interop::WriteReportText(
        u"There was an I/O error while creating the material [" + materialName +
            u"].\nFor further details see 'File -> Info -> Session Report'!",
        true);
}

bool ColorManagerController::IsTextured(const ProductVariation& variation) {
    return variation.texture && variation.texture->id != Texture::NullTextureID &&
           variation.texture->gsm.find('.') != std::string::npos;
}

bool ColorManagerController::SaveMasterGDL(const std::shared_ptr<ProductVariation>& variation,
                                           const boost::filesystem::path& folder) {
    if (!IsTextured(*variation))
        return false;
    const Texture& texture = *variation->texture;
    const std::string base = texture.gsm.substr(0, texture.gsm.rfind('.'));
    // The number is used up whatever happens to the file.
    const std::string id = "material" + std::to_string(gdlCounter);
    ++gdlCounter;

    const Color& color = *variation->color;
    const std::u16string materialName = variation->ComposeMaterialName(_Separator());
    if (!_IsPlainFileBase(base)) {
        _ReportRefused(u"Texture file name not usable for a master script [" +
                           lumvex::U(GS::UniString(texture.gsm.c_str())) + u"]",
                       materialName);
        return true;
    }
    if (!_FitsGdlString(materialName) || !_FitsGdlString(color.id) || !_FitsGdlString(texture.id)) {
        _ReportRefused(u"Material name or id not usable in a master GDL file [" + materialName +
                           u"]: it holds a double quote, a backslash or a control character",
                       materialName);
        return true;
    }
    std::string name8;
    if (!_ToHost8Bit(materialName, name8)) {
        _ReportRefused(u"Material name does not fit the 8-bit text of a master GDL file [" +
                           materialName + u"]",
                       materialName);
        return true;
    }

    // As for an untextured variation's material, the gloss is clamped to the host's range.
    const std::uint32_t gloss = std::min(variation->gloss->value, MaxGloss);
    if (gloss != variation->gloss->value)
        lumvex::ac::interop::WriteReportText(
            u"The gloss " + lumvex::U(std::to_string(variation->gloss->value)) + u" of " +
                materialName + u" is out of the host's range and was clamped\n",
            false);

    std::string text;
    text += "! Document name: master_gdl_" + id + "\n\n";
    text += "baseR = " + _Channel(color.r) + "\n";
    text += "baseG = " + _Channel(color.g) + "\n";
    text += "baseB = " + _Channel(color.b) + "\n";
    text += "lumin = " +
            lumvex::converters::Converter<double, std::string>()(color.luminance,
                                                                 std::locale::classic()) +
            "\n";
    text += "gloss = " + std::to_string(gloss) + "\n";
    text += "material_name = \"" + name8 + "\"\n";
    text += "texture_name = \"" + lumvex::S(color.id) + "_" + lumvex::S(texture.id) + "\"\n\n";

    const std::u16string templatePath = lumvex::ac::interop::GetFullPathU(
        u"CineRenderMaterials/" + lumvex::U(base) + u".masterscript");
    std::ifstream in =
        lumvex::platform::TryOpenIfstream(lumvex::platform::ToPath(templatePath), std::ios::binary);
    if (!in.is_open()) {
        _ReportIOFailure("Error while opening master script file", templatePath);
        ReportIOError(materialName);
        return true;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || size < 0 || !_AppendAll(in, size, text)) {
        _ReportIOFailure("Error while reading master script file", templatePath);
        ReportIOError(materialName);
        return true;
    }
    in.close();

    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text += '\n';

    const std::u16string outputPath =
        lumvex::platform::CombinePathWithSeparatorU(folder, lumvex::U(id + ".gdl"));
    const boost::filesystem::path output = lumvex::platform::ToPath(outputPath);
    std::ofstream out =
        lumvex::platform::TryOpenOfstream(output, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        _ReportIOFailure("Error while opening temporary master GDL file", outputPath);
        ReportIOError(materialName);
        return true;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        _ReportIOFailure("Error while writing temporary master GDL file", outputPath);
        boost::system::error_code ignored; // the report above names the file
        boost::filesystem::remove(output, ignored);
        ReportIOError(materialName);
    }
    return true;
}

} // namespace pelmo
