// MasterScripts.cpp: runs the master GDL scripts of a newly listed library folder.
#include "hostsim/MasterScripts.hpp"

#include "APIAttributes.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace hostsim {
namespace {

// Every run of every call to RunMasterScripts is appended here, in call order. The list is emptied
// only by the reset hook below, so it accumulates across folders until then.
std::vector<MasterScriptRun>& Runs() {
    static std::vector<MasterScriptRun> runs;
    return runs;
}

// The flag is kept only so that the reset hook is registered during static initialization. The
// hook empties the run list when the simulated host is reset.
const bool registered = detail::OnReset([] { Runs().clear(); });

// Leading spaces and tabs are removed, and trailing spaces, tabs and carriage returns are removed,
// so scripts with CRLF line ends parse the same as LF ones. For example, "  a = 1 \r" becomes "a =
// 1", and an all-blank line becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A script value is either text or a number, and isText says which field holds it.
struct Value {
    bool isText = false;
    double number = 0.0;
    std::string text;
};

// The checks run in a fixed order: a quoted literal first, then a variable name, then a number. A
// defined variable therefore shadows numeric text with the same spelling. A quoted literal that
// contains another quote is rejected, even though its text has already been stored.
bool ParseValue(const std::string& text, const std::map<std::string, Value>& variables,
                Value& value) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        value.isText = true;
        value.text = text.substr(1, text.size() - 2);
        return value.text.find('"') == std::string::npos;
    }
    auto found = variables.find(text);
    if (found != variables.end()) {
        value = found->second;
        return true;
    }
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value.number;
    // The peek check means the whole text must be consumed, so "1.5" parses but "1.5x" and ""
    // fail. The classic locale keeps the decimal point as '.' whatever the global locale is.
    return !text.empty() && stream && stream.peek() == std::char_traits<char>::eof();
}

Int16 Clamped(double value, double high) {
    return static_cast<Int16>(std::lround(std::min(std::max(value, 0.0), high)));
}

// The header's name line is 8-bit text (code 11); every other line, the ids' line and the
// template's own text included, is read as UTF-8. Texts are kept as UTF-8.
const std::string NameVariable = "material_name";

// The bytes are reinterpreted as Latin-1 and returned re-encoded as UTF-8.
std::string FromLatin1(const std::string& bytes) {
    return GS::UniString(bytes.data(), static_cast<USize>(bytes.size()), CC_Latin1)
        .ToCStr(CC_UTF8)
        .Get();
}

// Runs the script; an empty result means it ran.
std::string Run(const std::string& bytes, MasterScriptRun& run) {
    // Variables live only for one script. Lines run in order, so a name must be assigned before a
    // later line uses it.
    std::map<std::string, Value> variables;
    std::istringstream lines(bytes);
    std::string line;
    int number = 0;
    bool defined = false;
    while (std::getline(lines, line)) {
        // The count includes blank and '!' comment lines, so error messages name the physical line
        // of the file.
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '!')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::string define = "DEFINE MATERIAL ";
        // The syntax is DEFINE MATERIAL name args. The name ends at the first space, so a quoted
        // name containing a space is cut there and fails as "no material name". The name may be a
        // quoted literal or a text variable.
        if (text.compare(0, define.size(), define) == 0) {
            std::string rest = text.substr(define.size());
            const auto space = rest.find(' ');
            if (space == std::string::npos)
                return where + "not understood: " + text;
            Value name;
            if (!ParseValue(Trim(rest.substr(0, space)), variables, name) || !name.isText)
                return where + "no material name: " + text;
            std::vector<double> arguments;
            std::istringstream list(rest.substr(space + 1));
            std::string item;
            while (std::getline(list, item, ',')) {
                Value value;
                if (!ParseValue(Trim(item), variables, value) || value.isText)
                    return where + "not a number: " + Trim(item);
                arguments.push_back(value.number);
            }
            // Exactly six numbers are required, and the first must be 0. Numbers 1 to 3 are 0 to
            // 255 colour channels, number 4 is the luminance and number 5 sets specular and shine.
            // For example, "0, 255, 0, 0, 0, 0.25" gives a surface colour of (1, 0, 0), specularPc
            // 0 (0.25 rounded) and shine 25.
            if (arguments.size() != 6 || arguments[0] != 0.0)
                return where + "not understood: " + text;
            API_Attribute record{};
            record.header.typeID = API_AttrType_SurfaceMaterial;
            API_MaterialType& material = record.material;
            material.ambientPc = 86;
            material.diffusePc = 81;
            material.specularPc = Clamped(arguments[5], 100.0);
            material.shine = Clamped(arguments[5] * 100.0, 10000.0);
            material.surfaceRGB = {arguments[1] / 255.0, arguments[2] / 255.0,
                                   arguments[3] / 255.0};
            material.specularRGB = {1.0, 1.0, 1.0};
            material.fillColorPen = -1;
            // Each DEFINE overwrites the run's material, luminance and texture, so the last
            // definition in a script is the one reported.
            run.material = GS::UniString(name.text.c_str()).Units();
            run.luminance = arguments[4];
            // Only a texture_name assigned on an earlier line counts. If it was assigned a number,
            // its text is empty.
            auto texture = variables.find("texture_name");
            if (texture != variables.end())
                run.textureName = texture->second.text;
            const Int32 index = DefineAttribute(record, run.material);
            detail::RecordChange("master script",
                                 "type " + std::to_string(API_AttrType_SurfaceMaterial) +
                                     " index " + std::to_string(index) + " \"" + name.text + "\"");
            defined = true;
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            return where + "not understood: " + text;
        const std::string name = Trim(text.substr(0, equals));
        const std::string written = Trim(text.substr(equals + 1));
        Value value;
        if (name.empty() || name.find_first_of(" \t\"") != std::string::npos ||
            !ParseValue(written, variables, value))
            return where + "not understood: " + text;
        // A quoted literal assigned to material_name is re-encoded from Latin-1. A value copied
        // from another variable is kept as it is, because it was already converted or was read as
        // UTF-8. written is never empty here, because ParseValue rejects empty text.
        if (name == NameVariable && written.front() == '"')
            value.text = FromLatin1(value.text);
        variables[name] = value;
    }
    // A script that parses cleanly but defines nothing is still reported as an error.
    return defined ? std::string() : "no material defined";
}

} // namespace

const std::vector<MasterScriptRun>& MasterScriptRuns() { return Runs(); }

namespace detail {

// If the folder has no path, nothing runs. A directory-listing error ends the scan quietly,
// keeping the scripts found so far. Only regular files directly in the folder whose extension is
// exactly ".gdl" are taken. Sorting by path makes the run order the same on every listing.
void RunMasterScripts(const IO::Location& folder) {
    GS::UniString path;
    if (folder.ToPath(&path) != NoError)
        return;
    boost::system::error_code error;
    std::vector<boost::filesystem::path> scripts;
    for (boost::filesystem::directory_iterator it(path.ToCStr().Get(), error), end;
         !error && it != end; it.increment(error))
        if (it->path().extension() == ".gdl" && boost::filesystem::is_regular_file(it->path()))
            scripts.push_back(it->path());
    std::sort(scripts.begin(), scripts.end());
    for (const auto& script : scripts) {
        MasterScriptRun run;
        run.path = script.string();
        std::ifstream file(run.path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        run.bytes = bytes.str();
        // An open failure leaves file false, and such a script records "cannot be read" without
        // being parsed.
        run.error = file ? Run(run.bytes, run) : "cannot be read";
        // A failed run reports no material. Attributes defined by earlier lines of the same script
        // remain defined.
        if (!run.error.empty())
            run.material.clear();
        Runs().push_back(std::move(run));
    }
}

} // namespace detail
} // namespace hostsim
