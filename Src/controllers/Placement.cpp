// Placement.cpp: the palette written into the project: master GDL scripts of the textured
// variations in a temporary library folder that the host runs, then surface materials for
// the others and the deletion of the materials of removed variations.
#include "ACUtils.hpp"
#include "APIAttributes.hpp"
#include "APIErrors.hpp"
#include "APISelectors.hpp"
#include "HostAPI.hpp"
#include "controllers/ColorManagerController.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/Prefetch.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/dgx/ProcessWindow.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "lumvex/ac/interop/UndoableSession.hpp"
#include "lumvex/core/Platform.hpp"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <optional>
#include <unordered_set>

namespace pelmo {

namespace {

// Largest specular reflection written to a surface material; a larger gloss is clamped to it and
// reported.
const std::int16_t MaxSpecular = 100;
// Largest shine written; the shine is the gloss times 100, so any gloss above 100 is clamped here
// too.
const std::int16_t MaxShine = 10000;
// Number of random folder names tried before the placement folder is given up.
const int FolderAttempts = 16;
// Palette variations lie spread over the catalogue: the materials' loop fetches this many
// variations ahead.
const std::size_t Ahead = 4;

// Report lines are written without the alert flag, unlike the warning about materials their master
// scripts did not define.
void Report(const std::string& text) {
    lumvex::ac::interop::WriteReportText(lumvex::U(text), false);
}

// A placement's own folder inside the temporary library: created exclusively, and on
// destruction only the files it was told of are removed, then the folder when empty.
class PlacementFolder {
public:
    // The parent may already exist; create_directories then succeeds without error. Only the
    // placement's own subfolder must be new.
    explicit PlacementFolder(const boost::filesystem::path& parent) {
        boost::system::error_code error;
        boost::filesystem::create_directories(parent, error);
        if (error)
            throw lumvex::LumvexException("Cannot create a temporary library folder in " +
                                          parent.string() + ": " + error.message());
        // unique_path replaces each % with a random hex digit. create_directory returns false when
        // the name is already taken, so another name is tried, up to FolderAttempts times.
        for (int attempt = 0; attempt < FolderAttempts && path.empty(); ++attempt) {
            const boost::filesystem::path candidate =
                parent / boost::filesystem::unique_path("placement-%%%%-%%%%-%%%%-%%%%");
            if (boost::filesystem::create_directory(candidate, error))
                path = candidate;
        }
        if (path.empty())
            throw lumvex::LumvexException("Cannot create a temporary library folder in " +
                                          parent.string() + ": " + error.message());
    }
    PlacementFolder(const PlacementFolder&) = delete;
    PlacementFolder& operator=(const PlacementFolder&) = delete;
    // Errors are collected in error and ignored, so destruction never throws. Files not registered
    // through Wrote are left in place.
    ~PlacementFolder() {
        boost::system::error_code error;
        for (const auto& file : files)
            boost::filesystem::remove(file, error);
        boost::filesystem::remove(path, error); // fails, harmlessly, unless empty
    }

    const boost::filesystem::path& Path() const { return path; }
    // Call only after the file really exists in the folder; the destructor removes exactly these
    // paths.
    void Wrote(const std::string& fileName) { files.push_back(path / fileName); }

private:
    boost::filesystem::path path;
    std::vector<boost::filesystem::path> files;
};

// Attributes are named by their attribute name, other plan objects by their display name, for the
// failure report lines.
std::string _NameOf(const lumvex::ac::PlanObject& object) {
    const auto* attribute = dynamic_cast<const lumvex::ac::Attribute*>(&object);
    return attribute ? lumvex::S(attribute->name) : object.DisplayName();
}

// Clears the placement's folder name however the step ends.
struct FolderName {
    // Bound to the controller's placementFolder, so the field is empty again once the scripts'
    // session ends, even when it ends by an exception.
    std::u16string& name;
    ~FolderName() { name.clear(); }
};

} // namespace

// Looks the surface material up by name; any search error, not only "not found", gives -1.
Int32 ColorManagerController::GetMaterialIndex(const std::u16string& name) {
    API_Attr_Head head{};
    head.typeID = API_AttrType_SurfaceMaterial;
    GS::UniString text(name);
    head.uniNamePtr = &text;
    if (ACAPI_Attribute_Search(&head) != NoError)
        return -1;
    return head.index;
}

namespace {

// Reads the library list and checks the placement's folder (steps both list changes share):
// empty when they may go on, else the code to answer.
std::optional<GSErrCode> _PrepareListChange(const std::u16string& folderPath,
                                            GS::Array<API_LibraryInfo>& libraries,
                                            IO::Location& location) {
    // A failed read is reported here and answered with NoError, so the caller stops without
    // changing the list and without an error code of its own.
    if (const GSErrCode error = ACAPI_Environment(EnvSel_GLIB, &libraries)) {
        Report("Cannot read the library list: " + lumvex::ac::interop::GetErrorName(error) + "\n");
        return NoError;
    }
    // The folder is created if needed and must be writable; otherwise the caller answers
    // APIERR_GENERAL.
    location = IO::Location(GS::UniString(folderPath));
    const IO::Folder folder(location, IO::Folder::Create);
    if (folder.GetStatus() != NoError || !folder.IsWriteable())
        return APIERR_GENERAL;
    return std::nullopt;
}

// A failed write is only reported: both callers still return NoError.
void _SetLibraries(GS::Array<API_LibraryInfo>& libraries, const char* failure) {
    if (const GSErrCode error = ACAPI_Environment(EnvSel_SLIB, &libraries))
        Report(failure + lumvex::ac::interop::GetErrorName(error) + "\n");
}

} // namespace

GSErrCode ColorManagerController::LoadTempLibrary() {
    GS::Array<API_LibraryInfo> libraries;
    IO::Location location;
    // A non-empty answer ends the call with that code before the list is touched.
    if (const auto answer = _PrepareListChange(placementFolder, libraries, location))
        return *answer;
    // A folder already in the list is not added twice, and the list is not written back.
    if (std::any_of(libraries.begin(), libraries.end(),
                    [&](const API_LibraryInfo& info) { return info.location == location; }))
        return NoError;
    // Push may throw on allocation failure, which is answered with APIERR_MEMFULL instead of
    // propagating.
    try {
        API_LibraryInfo info;
        info.location = location;
        libraries.Push(info);
    } catch (const GS::OutOfMemoryException&) {
        return APIERR_MEMFULL;
    }
    _SetLibraries(libraries, "Cannot add the temporary library to the library list: ");
    return NoError;
}

GSErrCode ColorManagerController::UnloadTempLibrary() {
    GS::Array<API_LibraryInfo> libraries;
    IO::Location location;
    if (const auto answer = _PrepareListChange(placementFolder, libraries, location))
        return *answer;
    // Only the first matching entry is deleted. The list is written back even when the folder was
    // not listed.
    for (UIndex i = 0; i < libraries.GetSize(); ++i)
        if (libraries[i].location == location) {
            libraries.Delete(i);
            break;
        }
    _SetLibraries(libraries, "Cannot remove the temporary library from the library list: ");
    return NoError;
}

// Two undoable sessions. The first writes the master GDL scripts of the textured variations and
// lets the host define their materials from a temporary library. The second writes surface
// materials for all other variations and deletes queued materials.
void ColorManagerController::PlaceACAttributes() {
    using lumvex::ac::interop::GetErrorName;
    using lumvex::ac::interop::RunInUndoableSession;

    // Fails before anything is created when the per-user folder cannot be found.
    const boost::filesystem::path parent =
        lumvex::platform::ToPath(lumvex::platform::GetAppDataDirU(false)) /
        lumvex::platform::ToPath("PelmoTempLibrary");
    const std::u16string separator = _Separator();
    // Script files are numbered from gdlCounter, so each placement starts again at material0.gdl.
    gdlCounter = 0;
    // Variations that get a plain surface material: the untextured ones and those whose script
    // SaveMasterGDL refused.
    std::vector<std::shared_ptr<ProductVariation>> declined;
    declined.reserve(paletteVariations.size());

    const GSErrCode scripts =
        RunInUndoableSession(lumvex::platform::GetLocalizedString(17780, 2).c_str(), [&] {
            // The folder is made for the first textured variation: an untextured palette
            // needs none.
            std::optional<PlacementFolder> folder;
            FolderName name{placementFolder};
            // The materials of the scripts written, which the host is to define.
            std::vector<std::u16string> scripted;
            // For example, with variations T1, U and T2, where only U is untextured, scripts are
            // written as material0.gdl and material1.gdl, and U goes to declined.
            for (const auto& variation : paletteVariations) {
                if (!IsTextured(*variation)) {
                    declined.push_back(variation);
                    continue;
                }
                if (!folder) {
                    folder.emplace(parent);
                    placementFolder = lumvex::platform::ToUString(folder->Path());
                }
                // SaveMasterGDL advances gdlCounter when it writes a script, so the number the
                // file was written under is the count before the call.
                const std::uint32_t before = gdlCounter;
                if (!SaveMasterGDL(variation, folder->Path())) {
                    declined.push_back(variation);
                    continue;
                }
                // A refused or failed script leaves no file of its number.
                const std::string file = "material" + std::to_string(before) + ".gdl";
                boost::system::error_code error;
                // A variation whose call returned true but left no file is neither scripted nor
                // declined. Only existing files are registered for removal and expected to define
                // a material.
                if (gdlCounter != before &&
                    boost::filesystem::exists(folder->Path() / file, error)) {
                    folder->Wrote(file);
                    scripted.push_back(variation->ComposeMaterialName(separator));
                }
            }
            // Without any script, the library list is never changed.
            if (scripted.empty())
                return;
            if (const GSErrCode listed = LoadTempLibrary()) {
                Report("Cannot add the temporary library to the library list: " +
                       GetErrorName(listed) + "\n");
                return;
            }
            // A script the host could not run defined nothing. The folder leaves the list
            // whatever the look-ups do.
            std::u16string missing;
            // Each listed name is collected as "[A], [B]" when the host has no material of that
            // name.
            try {
                for (const std::u16string& material : scripted)
                    if (GetMaterialIndex(material) == -1)
                        missing += (missing.empty() ? u"[" : u", [") + material + u"]";
            } catch (...) {
                // The folder is taken off the list before the exception leaves the session, so the
                // library list is not left pointing at a folder about to be removed.
                UnloadTempLibrary();
                throw;
            }
            UnloadTempLibrary();
            if (!missing.empty())
                lumvex::ac::interop::WriteReportText(
                    u"These materials were not defined by their master scripts: " + missing + u"\n",
                    true);
        });
    // On failure, no surface materials are written and materialsToDelete stays queued.
    if (scripts != NoError) {
        Report("The master scripts of the palette were not placed: " + GetErrorName(scripts) +
               "\n");
        return;
    }

    // Each placement writes each palette material once. The earlier placement's materials are
    // freed after the write.
    lumvex::ac::PlanObjectSet earlier = std::move(objects);
    // objects is given a fresh empty set, so it holds only this placement's materials.
    objects = lumvex::ac::PlanObjectSet();
    for (std::size_t i = 0; i < declined.size(); ++i) {
        // With Ahead 4, iteration i prefetches declined[i + 4]: for 10 variations, iterations 0 to
        // 5 prefetch and the last four do not.
        if (i + Ahead < declined.size()) {
            const ProductVariation& next = *declined[i + Ahead];
            lumvex::Prefetch(next.gloss.get());
            lumvex::Prefetch(next.color.get());
            lumvex::Prefetch(next.name.data());
        }
        const auto& variation = declined[i];
        auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
        const std::uint32_t gloss = variation->gloss->value;
        // Computed in 64 bits, so even the largest 32-bit gloss times 100 does not wrap before it
        // is compared and clamped.
        const std::uint64_t shine = std::uint64_t(gloss) * 100;
        material->materialType = 0;
        material->ambientReflection = 86;
        material->diffuseReflection = 81;
        // Gloss 30 gives specular 30 and shine 3000. Gloss 150 gives specular 100 and shine 15000
        // clamped to 10000, and is reported below.
        material->specularReflection =
            static_cast<std::int16_t>(std::min<std::uint64_t>(gloss, MaxSpecular));
        material->shine = static_cast<std::int16_t>(std::min<std::uint64_t>(shine, MaxShine));
        material->surfaceColor = {variation->color->r, variation->color->g, variation->color->b};
        material->specularColor = {1.0, 1.0, 1.0};
        // Every material written here shares the one solidFill object.
        material->fill = solidFill;
        material->fillColorIndex = -1;
        material->name = variation->ComposeMaterialName(separator);
        if (gloss > std::uint32_t(MaxSpecular) || shine > std::uint64_t(MaxShine))
            Report("The gloss " + std::to_string(gloss) + " of " + lumvex::S(material->name) +
                   " is out of the host's range and was clamped\n");
        objects.Add(material);
    }

    // Queued names that a palette variation still stands for are kept; without a queue
    // there is nothing to look up.
    std::unordered_set<std::u16string> paletteNames;
    std::unordered_set<const ProductVariation*> paletteEntries;
    // The !materialsToDelete.empty() test ends the loop at once when nothing is queued, leaving
    // both sets empty.
    for (std::size_t i = 0; !materialsToDelete.empty() && i < paletteVariations.size(); ++i) {
        paletteEntries.insert(paletteVariations[i].get());
        paletteNames.insert(paletteVariations[i]->ComposeMaterialName(separator));
        for (const auto& name : paletteMaterials[i])
            paletteNames.insert(name);
    }

    bool deleted = false;
    std::vector<std::string> failures;
    GSErrCode written = NoError;
    lumvex::ac::dgx::ProcessWindowX window(32503);
    // Both writing and deleting run inside the progress window. written carries the session's
    // result out of it.
    window.Execute([&](lumvex::IProgress& progress) {
        written = RunInUndoableSession(lumvex::platform::GetLocalizedString(17780, 1).c_str(), [&] {
            lumvex::ac::interop::SynchronizationContext context;
            context.Model2API(objects, progress);
            // Failures are turned into text inside the session and reported after the window has
            // closed.
            for (const auto& failure : context.Failures())
                failures.push_back(_NameOf(*failure.object) + ": " + GetErrorName(failure.code));
            std::vector<Int32> indices;
            // deletionTags runs parallel to materialsToDelete. A queued name is kept when its tag
            // is still a palette entry or any palette variation still uses that name.
            for (std::size_t i = 0; i < materialsToDelete.size(); ++i) {
                if (paletteEntries.count(deletionTags[i]) != 0 ||
                    paletteNames.count(materialsToDelete[i]) != 0)
                    continue;
                const Int32 index = GetMaterialIndex(materialsToDelete[i]);
                // Names that resolve to one index are deleted once: if two queued names both give
                // 12, indices holds 12 once. Names the host does not know are skipped.
                if (index != -1 &&
                    std::find(indices.begin(), indices.end(), index) == indices.end())
                    indices.push_back(index);
            }
            if (!indices.empty()) {
                // The indices are copied into a host memory block sized to their count.
                int* block = reinterpret_cast<int*>(
                    BMAllocatePtr(static_cast<GSSize>(indices.size() * sizeof(int)), 2, 0));
                if (block == nullptr)
                    throw lumvex::LumvexException(
                        "An error has occured while attempting to delete materials: " +
                        GetErrorName(APIERR_MEMFULL));
                std::copy(indices.begin(), indices.end(), block);
                API_Attr_Head head{};
                head.typeID = API_AttrType_SurfaceMaterial;
                const GSErrCode result = zulpa::Attribute_DeleteMore(head, block);
                GSPtr pointer = reinterpret_cast<GSPtr>(block);
                // The block is freed before the result is checked, so a failed deletion does not
                // leak it.
                BMKillPtr(&pointer);
                if (result != NoError)
                    throw lumvex::LumvexException(
                        "An error has occured while attempting to delete materials: " +
                        GetErrorName(result));
            }
            // Set only when the session body ran to its end without throwing.
            deleted = true;
        });
    });
    // Write failures are reported even when the session as a whole failed.
    for (const auto& failure : failures)
        Report("The material was not written: " + failure + "\n");
    if (written != NoError) {
        Report("The surface materials of the palette were not placed: " + GetErrorName(written) +
               "\n");
        return;
    }
    // The queue is cleared only after a successful session that completed its deletion step;
    // otherwise the queue is kept.
    if (deleted) {
        materialsToDelete.clear();
        deletionTags.clear();
    }
}

} // namespace pelmo
