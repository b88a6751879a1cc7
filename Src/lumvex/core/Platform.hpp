// Platform.hpp: the platform layer: the add-on's folder and strings, path conversions, the
// per-user application-support folder, files and the system browser.
#pragma once

#include "lumvex/TextConversion.hpp"
#include "lumvex/TypeTraits.hpp"

#include <boost/filesystem/path.hpp>
#include <fstream>
#include <ios>
#include <string>
#include <type_traits>

namespace lumvex::platform {

// The add-on's folder (throws GSException as interop::GetAddonDirectoryU does).
std::string ApplicationRootPath();
std::string GetLocalizedString(short resID, short index);
std::u16string GetLocalizedUString(short resID, short index);

boost::filesystem::path ToPath(const std::u16string& text);
boost::filesystem::path ToPath(const std::string& text);
std::string ToString(const boost::filesystem::path& p);
std::u16string ToUString(const boost::filesystem::path& p);

// $HOME/Library/Application Support. `flag` is not used on this platform. Throws
// LumvexException when HOME is not set, empty or not an absolute path.
std::string GetAppDataDir(bool flag);
std::u16string GetAppDataDirU(bool flag);
std::u16string GetAppDataPathU(const std::u16string& name, bool flag);
std::u16string GetLocalAppDataPathU(const char* name);

template <typename Dir, typename Name>
std::u16string CombinePathWithSeparatorU(const Dir& dir, const Name& name) {
    return ToUString(dir / ToPath(name));
}

// Opens with `mode` | in (out); never throws. Failure leaves the stream closed with its fail
// bit set.
std::ifstream TryOpenIfstream(const boost::filesystem::path& p, unsigned mode);
std::ofstream TryOpenOfstream(const boost::filesystem::path& p, unsigned mode);

template <typename T, typename = std::enable_if_t<!std::is_same<typename RemoveCR<T>::type,
                                                                boost::filesystem::path>::value>>
std::ifstream TryOpenIfstream(T&& text, unsigned mode) {
    return TryOpenIfstream(ToPath(std::string(std::forward<T>(text))), mode);
}

// Reads a whole regular file into a new array that the caller frees with delete[] and
// returns its length. An empty file gives 0 with a zero-length array. A file that is not a
// regular file or cannot be opened, measured or read whole gives 0 and leaves `buffer` alone.
std::streamsize ReadFile(const char* path, char*& buffer);

// The program that opens web addresses: "open" on macOS, "xdg-open" elsewhere.
void SetUrlOpener(const std::string& program);
const std::string& GetUrlOpener();
// Starts the opener with the address as its one argument (no shell) and waits for it; its
// result is not examined.
void OpenUrl(const std::string& url);

} // namespace lumvex::platform
