// ErrorNames.cpp: the names of the host's error codes, for what the stand-in prints.
#include "APIErrors.hpp"
#include "hostsim/Host.hpp"

#include <cstdio>
#include <map>

namespace hostsim {
namespace {

// Stringizes its argument, so each entry's printed name is the very token that supplies its value
// and the two cannot disagree.
#define Named(code)                                                                                \
    { code, #code }

// The table is a function-local static, built once on first call and shared by both lookups below;
// being ordered by code, ErrorName's search is logarithmic, while ErrorCode has to walk it.
const std::map<GSErrCode, const char*>& Names() {
    static const std::map<GSErrCode, const char*> names = {
        Named(APIERR_GENERAL),
        Named(APIERR_MEMFULL),
        Named(APIERR_CANCEL),
        Named(APIERR_BADID),
        Named(APIERR_BADINDEX),
        Named(APIERR_BADNAME),
        Named(APIERR_BADPARS),
        Named(APIERR_BADPOLY),
        Named(APIERR_BADDATABASE),
        Named(APIERR_BADWINDOW),
        Named(APIERR_BADKEYCODE),
        Named(APIERR_BADPLATFORMSIGN),
        Named(APIERR_BADPLANE),
        Named(APIERR_BADUSERID),
        Named(APIERR_BADVALUE),
        Named(APIERR_BADELEMENTTYPE),
        Named(APIERR_IRREGULARPOLY),
        Named(APIERR_NO3D),
        Named(APIERR_NOMORE),
        Named(APIERR_NOPLAN),
        Named(APIERR_NOLIB),
        Named(APIERR_NOLIBSECT),
        Named(APIERR_NOSEL),
        Named(APIERR_NOTEDITABLE),
        Named(APIERR_NOTSUBTYPEOF),
        Named(APIERR_NOTEQUALMAIN),
        Named(APIERR_NOTEQUALREVISION),
        Named(APIERR_NOTEAMWORKPROJECT),
        Named(APIERR_NOUSERDATA),
        Named(APIERR_MOREUSER),
        Named(APIERR_LINKEXIST),
        Named(APIERR_LINKNOTEXIST),
        Named(APIERR_WINDEXIST),
        Named(APIERR_WINDNOTEXIST),
        Named(APIERR_UNDOEMPTY),
        Named(APIERR_REFERENCEEXIST),
        Named(APIERR_NAMEALREADYUSED),
        Named(APIERR_ATTREXIST),
        Named(APIERR_DELETED),
        Named(APIERR_LOCKEDLAY),
        Named(APIERR_HIDDENLAY),
        Named(APIERR_INVALFLOOR),
        Named(APIERR_NOTMINE),
        Named(APIERR_NOACCESSRIGHT),
        Named(APIERR_BADPROPERTY),
        Named(APIERR_BADCLASSIFICATION),
        Named(APIERR_MODULNOTINSTALLED),
        Named(APIERR_MODULCMDMINE),
        Named(APIERR_MODULCMDNOTSUPPORTED),
        Named(APIERR_MODULCMDVERSNOTSUPPORTED),
        Named(APIERR_NOMODULEDATA),
        Named(APIERR_PAROVERLAP),
        Named(APIERR_PARMISSING),
        Named(APIERR_PAROVERFLOW),
        Named(APIERR_PARIMPLICIT),
        Named(APIERR_RUNOVERLAP),
        Named(APIERR_RUNMISSING),
        Named(APIERR_RUNOVERFLOW),
        Named(APIERR_RUNIMPLICIT),
        Named(APIERR_RUNPROTECTED),
        Named(APIERR_EOLOVERLAP),
        Named(APIERR_TABOVERLAP),
        Named(APIERR_NOTINIT),
        Named(APIERR_NESTING),
        Named(APIERR_NOTSUPPORTED),
        Named(APIERR_REFUSEDCMD),
        Named(APIERR_REFUSEDPAR),
        Named(APIERR_READONLY),
        Named(APIERR_SERVICEFAILED),
        Named(APIERR_COMMANDFAILED),
        Named(APIERR_NEEDSUNDOSCOPE),
        Named(APIERR_MISSINGCODE),
        Named(APIERR_MISSINGDEF),
    };
    return names;
}

#undef Named

} // namespace

std::string ErrorName(GSErrCode code) {
    // NoError is kept out of the table and printed as a bare zero.
    if (code == NoError)
        return "0";
    // Both calls to Names() return the same static map, so the end() compared against belongs to
    // the map searched.
    const auto found = Names().find(code);
    if (found != Names().end())
        return found->second;
    // Codes absent from the table print as eight hex digits of their unsigned value; for example
    // -1, where unsigned is 32 bits, becomes 0xFFFFFFFF. Sixteen bytes hold those ten characters
    // and the terminator.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

// Linear scan for the exact, case-sensitive name. An unknown name gives NoError, so a misspelling
// reads back the same as "0", and hex text from ErrorName is not parsed back.
GSErrCode ErrorCode(const std::string& name) {
    for (const auto& [code, named] : Names())
        if (name == named)
            return code;
    return NoError;
}

} // namespace hostsim
