// ErrorNames.cpp
#include "lumvex/ac/interop/ErrorNames.hpp"

#include <cstdint>
#include <vector>

namespace lumvex::ac::interop {
namespace {

// Names listed by runs of consecutive codes.
struct Run {
    // Code of the first name. names[i] holds the name of code first + i, so 0x81060065 + 2 is
    // "APIERR_BADNAME".
    std::uint32_t first;
    std::vector<const char*> names;
};

// The table is a function-local static, built on the first call and shared by every later lookup.
const std::vector<Run>& Runs() {
    static const std::vector<Run> runs = {
        {0x81060001, {"APIERR_GENERAL", "APIERR_MEMFULL", "APIERR_CANCEL"}},
        {0x81060065,
         {"APIERR_BADID", "APIERR_BADINDEX", "APIERR_BADNAME", "APIERR_BADPARS", "APIERR_BADPOLY",
          "APIERR_BADDATABASE", "APIERR_BADWINDOW", "APIERR_BADKEYCODE", "APIERR_BADPLATFORMSIGN",
          "APIERR_BADPLANE", "APIERR_BADUSERID", "APIERR_BADVALUE", "APIERR_BADELEMENTTYPE",
          "APIERR_IRREGULARPOLY"}},
        {0x810600C9,
         {"APIERR_NO3D", "APIERR_NOMORE", "APIERR_NOPLAN", "APIERR_NOLIB", "APIERR_NOLIBSECT",
          "APIERR_NOSEL", "APIERR_NOTEDITABLE", "APIERR_NOTSUBTYPEOF", "APIERR_NOTEQUALMAIN",
          "APIERR_NOTEQUALREVISION", "APIERR_NOTEAMWORKPROJECT"}},
        {0x810600DC,
         {"APIERR_NOUSERDATA", "APIERR_MOREUSER", "APIERR_LINKEXIST", "APIERR_LINKNOTEXIST",
          "APIERR_WINDEXIST", "APIERR_WINDNOTEXIST", "APIERR_UNDOEMPTY", "APIERR_REFERENCEEXIST"}},
        {0x8106012D,
         {"APIERR_ATTREXIST", "APIERR_DELETED", "APIERR_LOCKEDLAY", "APIERR_HIDDENLAY",
          "APIERR_INVALFLOOR", "APIERR_NOTMINE", "APIERR_NOACCESSRIGHT"}},
        {0x81060191,
         {"APIERR_MODULNOTINSTALLED", "APIERR_MODULCMDMINE", "APIERR_MODULCMDNOTSUPPORTED",
          "APIERR_MODULCMDVERSNOTSUPPORTED", "APIERR_NOMODULEDATA"}},
        {0x810601F5,
         {"APIERR_PAROVERLAP", "APIERR_PARMISSING", "APIERR_PAROVERFLOW", "APIERR_PARIMPLICIT"}},
        {0x810601FE,
         {"APIERR_RUNOVERLAP", "APIERR_RUNMISSING", "APIERR_RUNOVERFLOW", "APIERR_RUNIMPLICIT",
          "APIERR_RUNPROTECTED"}},
        {0x81060208, {"APIERR_EOLOVERLAP"}},
        {0x81060212, {"APIERR_TABOVERLAP"}},
        {0x81060385,
         {"APIERR_NOTINIT", "APIERR_NESTING", "APIERR_NOTSUPPORTED", "APIERR_REFUSEDCMD",
          "APIERR_REFUSEDPAR", "APIERR_READONLY", "APIERR_SERVICEFAILED"}},
        {0x810603E9, {"APIERR_MISSINGCODE", "APIERR_MISSINGDEF"}},
    };
    return runs;
}

} // namespace

std::string GetErrorName(int code) {
    // The cast lets negative int codes compare with the unsigned run starts. With the high bit
    // set, 0x81060001 arrives as a negative int.
    const std::uint32_t value = static_cast<std::uint32_t>(code);
    // Runs are scanned in order. The subtraction only happens after value >= first, so it cannot
    // wrap, and the offset is checked against the run's length. For 0x81060067 the run at
    // 0x81060065 gives offset 2.
    for (const Run& run : Runs())
        if (value >= run.first && value - run.first < run.names.size())
            return run.names[value - run.first];
    // Reached by a code inside no run, such as 0 or the gap at 0x81060004.
    return "???";
}

} // namespace lumvex::ac::interop
