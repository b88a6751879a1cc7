// HostBoundary.cpp
#include "lumvex/ac/interop/HostBoundary.hpp"

#include "lumvex/ac/interop/ReportWriter.hpp"

#include "GSRoot.hpp"

#include <string>

namespace lumvex::ac::interop {

void ReportExceptionFromHostCall(const char* where, std::exception_ptr exception) noexcept {
    try {
        std::string what = "an exception of an unknown type";
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // The message's bytes may be any text; the host string replaces invalid UTF-8.
        WriteReportText(GS::UniString(("Exception in " + std::string(where) + ": " + what).c_str()),
                        true);
    } catch (...) {
    }
}

} // namespace lumvex::ac::interop
