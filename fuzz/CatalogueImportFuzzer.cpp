// CatalogueImportFuzzer.cpp: imports arbitrary bytes as the catalogue file, through the
// framework's file import and the catalogue's rules, against the stand-in host set up as the
// tests set it. The failures that the import lets pass are expected; any other exception, a
// crash or a sanitizer report is a finding. A finished import must also have reported exactly
// what its flag says.
#include "hostsim/Host.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/XmlImport.hpp"
#include "model/PelmoImport.hpp"
#include "model/ProductDB.hpp"
#include "support/HostSetup.hpp"

#include <utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::string& CataloguePath() {
    static std::string path;
    return path;
}

void RemoveCatalogue() { std::remove(CataloguePath().c_str()); }

void WriteCatalogue(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(CataloguePath().c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(CataloguePath().c_str());
        std::abort();
    }
}

// A finished import reports nothing when it loaded everything, else the error and the alert.
void CheckReport(const pelmo::ProductDB& db) {
    const auto& report = hostsim::ReportLog();
    const bool consistent =
        db.loaded ? report.empty()
                  : report.size() == 2 && !report[0].withAlert && report[1].withAlert;
    bool misuse = false;
    for (const auto& entry : report)
        misuse = misuse || entry.formatMisuse;
    if (!consistent || misuse) {
        std::fprintf(stderr, "import finished with loaded=%d and %zu report entries%s\n",
                     db.loaded ? 1 : 0, report.size(), misuse ? " (format misuse)" : "");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelmo-fuzz-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        std::perror("mkstemp");
        std::abort();
    }
    close(fd);
    CataloguePath() = pattern;
    std::atexit(RemoveCatalogue);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetHostForTest();
    WriteCatalogue(data, size);
    try {
        const pelmo::ProductDB db =
            lumvex::ImportFromXmlFile<pelmo::PelmoImportContext, pelmo::ProductDB>(CataloguePath(),
                                                                                   "Root");
        CheckReport(db);
    } catch (const lumvex::LumvexException&) {
        // A malformed document or one without Root, before any rule ran.
        if (!hostsim::ReportLog().empty())
            std::abort();
    } catch (const std::invalid_argument&) {
        // A position or gloss id without a number.
    } catch (const std::out_of_range&) {
        // A gloss without id, or a gloss number beyond the unsigned range.
    } catch (const utf8::exception&) {
        // Text that is not valid UTF-8.
    }
    return 0;
}
