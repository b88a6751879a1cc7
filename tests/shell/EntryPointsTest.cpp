// EntryPointsTest.cpp: the add-on module as the host loads it: what it exports, loading and
// unloading, its four entry points, the menu commands, the palette messages and the project
// events.
#include "ModuleFixture.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Selectors.hpp"
#include "support/HostSetup.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>
#include <elf.h>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Resource ids the add-on uses: the palette dialog, the colour-manager modal dialog, and the two
// menus passed to RunMenuCommand and MenuHandler.
constexpr short kPalette = 32401;
constexpr short kColorManager = 32501;
constexpr short kPaletteMenu = 32503;
constexpr short kColorManagerMenu = 32502;
// Item id of the paint-mode button inside the palette dialog.
constexpr short kPaintModeButton = 10;

// Alert text the shell writes to the session report just before the details of a failed catalogue
// load.
const std::string kAlertLine =
    "Hmmm... something went awfully wrong. Check 'File->Info->Session Report' for further "
    "details!";

// Reads the whole file as raw bytes. If the file cannot be opened, the stream fails and the result
// is empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The defined global symbols of the module's dynamic symbol table.
std::set<std::string> ExportedSymbols(const std::string& path) {
    // Parses the module as a 64-bit ELF file. It finds the section header table at e_shoff and,
    // for each SHT_DYNSYM section, follows sh_link to the string table that holds the symbol
    // names.
    const std::string bytes = ReadAll(path);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char* strings = bytes.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        // The entry count is the section size divided by the 24-byte Elf64_Sym, so a 240-byte
        // section holds 10 symbols.
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const unsigned binding = ELF64_ST_BIND(symbols[k].st_info);
            // Undefined symbols are imports and are skipped. Only global, weak and GNU-unique
            // bindings count as exported, so local symbols never appear.
            if (symbols[k].st_shndx != SHN_UNDEF &&
                (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE))
                names.insert(strings + symbols[k].st_name);
        }
    }
    return names;
}

// Flattens the host's report log into plain strings. An entry raised with an alert gets the prefix
// "! ", so alert entry "x" becomes "! x" and the expected lists can state alerts inline.
std::vector<std::string> ReportTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : hostsim::ReportLog())
        texts.push_back((entry.withAlert ? "! " : "") + entry.Utf8());
    return texts;
}

// Existence is checked first, so Dialog(kPalette) is only read when the palette dialog exists.
bool PaletteVisible() {
    return hostsim::DialogExists(kPalette) && hostsim::Dialog(kPalette).visible;
}

} // namespace

// Set equality, so any extra exported symbol fails the test as surely as a missing entry point.
TEST(AddOnModuleFile, ExportsTheFourEntryPointsOnly) {
    EXPECT_EQ(
        ExportedSymbols(PELMO_MODULE_PATH),
        (std::set<std::string>{"CheckEnvironment", "FreeData", "Initialize", "RegisterInterface"}));
}

// Runs the full start, use and free cycle twice in one process. Between rounds the simulated host
// is reset and its add-on location and resource file are set again, so the second round starts
// from the same host state as the first.
TEST(AddOnModuleFile, LoadsAndUnloadsTwiceInOneProcess) {
    ScratchHome home;
    for (int round = 0; round < 2; ++round) {
        hostprogram::AddOnModule module(PELMO_MODULE_PATH);
        EXPECT_TRUE(hostprogram::IsModuleLoaded(PELMO_MODULE_PATH));
        API_AddOnEnvironment environment;
        EXPECT_EQ(module.checkEnvironment(&environment), APIAddOn_Normal);
        EXPECT_EQ(module.registerInterface(), NoError);
        EXPECT_EQ(module.initialize(), NoError);
        EXPECT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
        EXPECT_TRUE(PaletteVisible());
        EXPECT_EQ(module.freeData(), NoError);
        EXPECT_FALSE(hostsim::DialogExists(kPalette)) << "FreeData leaves no palette behind";
        // Unload must succeed and the module must leave the process. Otherwise the second round
        // would reuse the old image instead of loading it again.
        EXPECT_TRUE(module.Unload()) << "still loaded after round " << round;
        EXPECT_FALSE(hostprogram::IsModuleLoaded(PELMO_MODULE_PATH));
        EXPECT_TRUE(hostsim::Misuses().empty());
        hostsim::Reset();
        hostsim::SetAddOnLocation(std::string(PELMO_ADDON_DATA_DIR) + "/Pelmo_AC");
        hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    }
}

// CheckEnvironment only describes the add-on. Registering menus belongs to RegisterInterface, so
// this step must make no registration call.
TEST_F(ModuleTest, CheckEnvironmentGivesTheNameAndDescriptionAndType2) {
    API_AddOnEnvironment environment;
    EXPECT_EQ(module->checkEnvironment(&environment), APIAddOn_Normal);
    EXPECT_STREQ(environment.name.ToCStr().Get(), "Pelmo");
    EXPECT_STREQ(environment.description.ToCStr().Get(),
                 "Choose paints from the Pelmo catalogue and paint element surfaces with them.");
    EXPECT_TRUE(hostsim::RegisteredMenus().empty());
    EXPECT_EQ(hostsim::CallCount("ACAPI_Register_Menu"), 0);
}

// failAfter is how many Register_Menu calls succeed before the injected failure. A failure on the
// first call stops registration, so no second call is attempted. Failing the second call leaves
// one menu registered.
TEST_F(ModuleTest, RegisterInterfaceStopsAtTheFirstFailingMenu) {
    struct Case {
        int failAfter; // -1: nothing fails
        GSErrCode expected;
        std::size_t registered;
        int attempts;
    };
    for (const Case& c :
         {Case{-1, NoError, 2, 2}, Case{0, APIERR_GENERAL, 0, 1}, Case{1, APIERR_GENERAL, 1, 2}}) {
        // Reset and ClearFaults each round, so one case's injected fault and registrations never
        // reach the next case.
        hostsim::Reset();
        hostsim::ClearFaults();
        if (c.failAfter >= 0)
            hostsim::FailCall("ACAPI_Register_Menu", APIERR_GENERAL, 1, c.failAfter);
        EXPECT_EQ(module->registerInterface(), c.expected) << c.failAfter;
        EXPECT_EQ(hostsim::RegisteredMenus().size(), c.registered) << c.failAfter;
        EXPECT_EQ(hostsim::CallCount("ACAPI_Register_Menu"), c.attempts) << c.failAfter;
    }
    // Left over from the last case, where only the first registration succeeded. It shows the
    // colour-manager menu is registered before the palette menu.
    const auto& menus = hostsim::RegisteredMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].menuResID, kColorManagerMenu);
    EXPECT_EQ(menus[0].promptResID, 32522);
}

TEST_F(ModuleTest, InitializeStopsAtTheFirstFailingStepAndTakesBackThePalette) {
    // The steps in order, each with the call that fails it (an error code, then an exception);
    // what comes after is not called, and a palette already registered is unregistered.
    const std::vector<std::pair<std::string, int>> steps = {
        {"ACAPI_Install_MenuHandler", 0},
        {"ACAPI_Install_MenuHandler", 1},
        {"ACAPI_RegisterModelessWindow", 0},
        {"ACAPI_Notify_CatchProjectEvent", 0},
    };
    // Each step fails either with an error code or with an exception. Its second number is how
    // many earlier calls of the same name succeed before the failing one: for example, the
    // palette-menu handler is the second Install_MenuHandler call.
    for (const bool throws : {false, true})
        for (std::size_t failing = 0; failing < steps.size(); ++failing) {
            SCOPED_TRACE(std::to_string(failing) + (throws ? " throws" : " fails"));
            hostsim::Reset();
            hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
            if (throws)
                hostsim::ThrowFromCall(steps[failing].first, 1, steps[failing].second);
            else
                hostsim::FailCall(steps[failing].first, APIERR_BADID, 1, steps[failing].second);
            // An error code comes back unchanged, while an exception becomes APIERR_GENERAL.
            EXPECT_EQ(module->initialize(), throws ? APIERR_GENERAL : APIERR_BADID);
            // These checks trace the order of steps. With failing == 3, the subscription fails:
            // both handlers are installed and the palette is registered once and unregistered
            // once. That leaves no palette registered and an event mask of 0.
            EXPECT_EQ(hostsim::MenuHandler(kColorManagerMenu) != nullptr, failing > 0);
            EXPECT_EQ(hostsim::MenuHandler(kPaletteMenu) != nullptr, failing > 1);
            EXPECT_FALSE(hostsim::FindRegisteredPalette(kPalette).has_value());
            EXPECT_EQ(hostsim::CallCount("ACAPI_RegisterModelessWindow"), failing >= 2 ? 1 : 0);
            EXPECT_EQ(hostsim::CallCount("ACAPI_UnregisterModelessWindow"), failing == 3 ? 1 : 0);
            EXPECT_EQ(hostsim::CallCount("ACAPI_Notify_CatchProjectEvent"), failing >= 3 ? 1 : 0);
            EXPECT_EQ(hostsim::ProjectEventMask(), 0);
            // Only the exception runs are checked for a report naming Initialize and the call that
            // threw.
            if (throws) {
                EXPECT_THAT(ReportTexts(), testing::Contains(testing::HasSubstr(
                                               "Exception in Initialize: Injected exception in " +
                                               steps[failing].first)));
            }
        }
    // A clean run with intact resources. It shows the failures came from the injected faults, and
    // it checks the flags, guid and event mask exactly as the host received them.
    hostsim::Reset();
    hostsim::LoadResourceFile(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    EXPECT_EQ(module->initialize(), NoError);
    const auto palette = hostsim::FindRegisteredPalette(kPalette);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->controlFlags, 0x3F7);
    EXPECT_EQ(palette->guid, GS::Guid("{c548a432-7983-44cd-9ab6-b64df127c178}"));
    EXPECT_EQ(hostsim::ProjectEventMask(), 0x63);
}

// A resource file without what the add-on needs: Initialize answers an error before it
// registers anything, and the report names what is missing.
TEST_F(ModuleTest, InitializeRefusesResourcesWithoutWhatTheAddOnNeeds) {
    // The unmodified resource file. without returns a loader for a copy of it with every regex
    // match removed.
    const std::string full = ReadAll(std::string(PELMO_ADDON_DATA_DIR) + "/PelmoResources.xml");
    const auto without = [&](std::vector<std::string> patterns) {
        std::string xml = full;
        for (const std::string& p : patterns)
            xml = std::regex_replace(xml, std::regex(p), "");
        return [xml] { hostsim::LoadResourceText(xml); };
    };
    // Matches a Dialog element with the given id, either self-closing or with a body. The lazy
    // [\s\S]*? stops at the first closing tag, so neighbouring dialogs survive. The literal "ID"
    // is replaced by the number.
    const std::string dialog = R"re(<Dialog id="ID"[^>]*/>|<Dialog id="ID"[\s\S]*?</Dialog>)re";
    const auto dialogPattern = [&](const char* id) {
        return boost::algorithm::replace_all_copy(dialog, "ID", id);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string missing;
    };
    // Each case breaks one requirement, and the last breaks all of them. Its expected text shows
    // that every gap is named in one report line, in a fixed order: separator, undo names, then
    // dialogs.
    const Case cases[] = {
        {"empty separator", [] { hostsim::SetResourceString(17779, 1, u""); },
         "the name separator 17779/1 (one character)"},
        {"two-character separator", [] { hostsim::SetResourceString(17779, 1, u"--"); },
         "the name separator 17779/1 (one character)"},
        {"empty undo step name", [] { hostsim::SetResourceString(17780, 2, u""); },
         "the undo step name 17780/2"},
        {"no colour-manager dialog", without({dialogPattern("32501")}), "dialog 32501"},
        {"none of them",
         without({R"(<StringList id="1777[9]">[\s\S]*?</StringList>)",
                  R"(<StringList id="17780">[\s\S]*?</StringList>)", dialogPattern("32401"),
                  dialogPattern("32501"), dialogPattern("32503")}),
         "the name separator 17779/1 (one character), the undo step name 17780/1, the undo step "
         "name 17780/2, dialog 32401, dialog 32501, dialog 32503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly reset host with full resources, then applies only its
        // own change.
        ResetHostForTest();
        c.change();
        // ElementsAre demands exactly one report entry, an alert, and nothing else. Together with
        // the checks below, this shows Initialize gave up before any registration.
        EXPECT_EQ(module->initialize(), APIERR_GENERAL);
        EXPECT_THAT(ReportTexts(),
                    testing::ElementsAre("! The add-on's resources lack " + c.missing + ".\n"));
        EXPECT_EQ(hostsim::MenuHandler(kColorManagerMenu), nullptr);
        EXPECT_FALSE(hostsim::FindRegisteredPalette(kPalette).has_value());
        EXPECT_EQ(hostsim::ProjectEventMask(), 0);
        EXPECT_TRUE(hostsim::Misuses().empty());
    }
    // After the loop, intact resources start again, so the earlier refusals came only from the
    // changes.
    ResetHostForTest();
    EXPECT_EQ(module->initialize(), NoError);
}

// The first command builds and shows the palette. After the user closes it, the second command
// shows the same palette again, as the constructor count of 1 proves.
TEST_F(ModuleTest, PaletteCommandCreatesThePaletteOnceAndShowsItEachTime) {
    Start();
    EXPECT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    ASSERT_TRUE(PaletteVisible());
    hostsim::RequestClose(kPalette);
    EXPECT_FALSE(PaletteVisible());
    EXPECT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    EXPECT_TRUE(PaletteVisible());
    EXPECT_EQ(hostsim::CallCount("DG::Palette::Palette"), 1);
    // Each command captured nothing: its two writers each wrote an empty text.
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"", "", "", ""}));
}

// The add-on location points into an empty temporary folder. The catalogue is looked for in that
// location's parent, which gives the file path in the report. The report holds the alert, the load
// failure, then an empty text.
TEST_F(ModuleTest, ColourManagerWithoutItsCatalogueReportsLoadFailed) {
    Start();
    TempFolder folder; // an add-on folder without the catalogue
    hostsim::SetAddOnLocation((folder.Path() / "Pelmo_AC").string());
    EXPECT_EQ(hostsim::RunMenuCommand(kColorManagerMenu), NoError);
    const std::string path = (folder.Path() / "pelmo_product_db.xml").string();
    EXPECT_EQ(ReportTexts(),
              (std::vector<std::string>{"! " + kAlertLine,
                                        "LOAD FAILED! \nFile not found: " + path + "\n", ""}));
    EXPECT_FALSE(hostsim::DialogExists(kColorManager));
}

// The catalogue's product reference is broken in a copy, so the import itself fails. The command
// answers -50 without building the modal dialog, and no load-failure text appears.
TEST_F(ModuleTest, ColourManagerOnACatalogueThatStoppedAnswersMinus50WithoutDialog) {
    hostsim::AddPaintFill();
    Start();
    TempFolder folder;
    std::string catalogue = ReadAll(std::string(PELMO_ADDON_DATA_DIR) + "/pelmo_product_db.xml");
    const std::string good = "std.nr=\"1001\" produkter=\"P1\"";
    ASSERT_NE(catalogue.find(good), std::string::npos);
    boost::algorithm::replace_first(catalogue, good, "std.nr=\"1001\" produkter=\"NOPE\"");
    folder.WriteFile("pelmo_product_db.xml", catalogue);
    hostsim::SetAddOnLocation((folder.Path() / "Pelmo_AC").string());
    EXPECT_EQ(hostsim::RunMenuCommand(kColorManagerMenu), -50);
    EXPECT_EQ(hostsim::CallCount("DG::ModalDialog::ModalDialog"), 0);
    for (const auto& text : ReportTexts())
        EXPECT_EQ(text.find("LOAD FAILED"), std::string::npos) << text;
    // The import reported the problem itself; the shell added no alert line.
    EXPECT_EQ(ReportTexts().back(), "");
}

// Item 2 of the modal dialog is clicked, cancelling it, so no palette is ever constructed.
TEST_F(ModuleTest, ColourManagerCancelledLeavesThePaletteAlone) {
    hostsim::AddPaintFill();
    Start();
    hostsim::QueueDialogScript(kColorManager, {[] { hostsim::Click(kColorManager, 2); }});
    EXPECT_EQ(hostsim::RunMenuCommand(kColorManagerMenu), NoError);
    EXPECT_EQ(hostsim::CallCount("DG::ModalDialog::Invoke"), 1);
    EXPECT_FALSE(hostsim::DialogExists(kPalette));
    EXPECT_EQ(hostsim::CallCount("DG::Palette::Palette"), 0);
}

// Item 25 accepts the modal dialog, and accepting opens the palette.
TEST_F(ModuleTest, ColourManagerAcceptedOpensThePalette) {
    hostsim::AddPaintFill();
    Start();
    hostsim::QueueDialogScript(kColorManager, {[] { hostsim::Click(kColorManager, 25); }});
    EXPECT_EQ(hostsim::RunMenuCommand(kColorManagerMenu), NoError);
    EXPECT_TRUE(PaletteVisible());
}

TEST_F(ModuleTest, ColourManagerCancelledAfterPlacingUpdatesAnOpenPalette) {
    hostsim::AddPaintFill();
    Start();
    ASSERT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    EXPECT_TRUE(hostsim::DialogItem(kPalette, 5).rows.empty());
    // Add the first variation, place it, then cancel.
    hostsim::QueueDialogScript(kColorManager, {[] { hostsim::SelectRow(kColorManager, 8, 2); },
                                               [] { hostsim::Click(kColorManager, 17); },
                                               [] { hostsim::Click(kColorManager, 1); },
                                               [] { hostsim::Click(kColorManager, 2); }});
    // Although the dialog was cancelled, the palette that was already open shows the placed
    // variation as its one row.
    EXPECT_EQ(hostsim::RunMenuCommand(kColorManagerMenu), NoError);
    EXPECT_EQ(hostsim::DialogItem(kPalette, 5).rows.size(), 1u);
}

// Calls the palette-menu handler directly with an id no menu was registered under. The handler
// returns NoError, opens nothing, and writes only its two empty texts.
TEST_F(ModuleTest, OtherMenuIdsDoNothing) {
    Start();
    const API_MenuParams params{{32600, 1}};
    const APIMenuCommandProc handler = hostsim::MenuHandler(kPaletteMenu);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler(&params), NoError);
    EXPECT_FALSE(hostsim::DialogExists(kPalette));
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"", ""}));
}

// Before the palette exists, messages 1 to 5 and 8 change nothing. The visibility query leaves the
// caller's bool as it was, so the preset true survives.
TEST_F(ModuleTest, PaletteMessagesBeforeThePaletteExistsDoNothing) {
    Start();
    for (int message : {1, 2, 3, 4, 5, 8}) {
        EXPECT_EQ(hostsim::SendPaletteMessage(kPalette, static_cast<API_PaletteMessageID>(message)),
                  NoError);
    }
    bool visible = true;
    EXPECT_EQ(hostsim::SendPaletteMessage(kPalette, APIPalMsg_IsPaletteVisible,
                                          reinterpret_cast<long long>(&visible)),
              NoError);
    EXPECT_TRUE(visible) << "left untouched";
    EXPECT_FALSE(hostsim::DialogExists(kPalette));
    EXPECT_EQ(hostsim::CallCount("DGSetDialogZPosition"), 0);
}

// One paint fill and one material give the palette a single row once it updates.
TEST_F(ModuleTest, PaletteMessagesOnThePalette) {
    hostsim::AddPaintFill();
    hostsim::AddPaintMaterial({});
    Start();
    auto send = [](API_PaletteMessageID message) {
        return hostsim::SendPaletteMessage(kPalette, message);
    };
    auto isVisible = [] {
        bool visible = false;
        hostsim::SendPaletteMessage(kPalette, APIPalMsg_IsPaletteVisible,
                                    reinterpret_cast<long long>(&visible));
        return visible;
    };
    // 6 creates, updates and shows it.
    EXPECT_EQ(send(APIPalMsg_OpenPalette), NoError);
    EXPECT_TRUE(PaletteVisible());
    EXPECT_TRUE(isVisible());
    EXPECT_EQ(hostsim::DialogItem(kPalette, 5).rows.size(), 1u);
    EXPECT_EQ(hostsim::CallCount("DGSetDialogZPosition"), 1);
    // 2 hides it, 3 shows it again.
    send(APIPalMsg_HidePalette_Begin);
    EXPECT_FALSE(isVisible());
    send(APIPalMsg_HidePalette_End);
    EXPECT_TRUE(isVisible());
    EXPECT_EQ(hostsim::CallCount("DGSetDialogZPosition"), 2);
    // A palette the user had closed stays closed through 2 and 3.
    send(APIPalMsg_ClosePalette);
    EXPECT_FALSE(isVisible());
    send(APIPalMsg_HidePalette_Begin);
    send(APIPalMsg_HidePalette_End);
    EXPECT_FALSE(isVisible());
    send(APIPalMsg_OpenPalette);
    // 4 disables the items but the link and the paint-mode button; 5 enables them again.
    send(APIPalMsg_DisableItems_Begin);
    // Item 6 is disabled, but the paint-mode button stays usable.
    EXPECT_FALSE(hostsim::DialogItem(kPalette, 6).enabled);
    EXPECT_TRUE(hostsim::DialogItem(kPalette, kPaintModeButton).enabled);
    send(APIPalMsg_DisableItems_End);
    EXPECT_TRUE(hostsim::DialogItem(kPalette, 6).enabled);
    // Across all these messages the palette was constructed once, and no exception left a
    // callback.
    EXPECT_EQ(hostsim::CallCount("DG::Palette::Palette"), 1);
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
}

// The palette callback is called directly with a reference id other than the palette's own. It
// answers NoError and creates nothing.
TEST_F(ModuleTest, AnotherReferenceIdIsIgnored) {
    Start();
    const auto palette = hostsim::FindRegisteredPalette(kPalette);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->callBack(4711, APIPalMsg_OpenPalette, 0), NoError);
    EXPECT_FALSE(hostsim::DialogExists(kPalette));
}

// kAlways makes every attribute-count call throw. The callback still answers NoError, nothing
// escapes to the host, and the exception appears as an alert entry in the report.
TEST_F(ModuleTest, AnExceptionInThePaletteCallbackGoesToTheReport) {
    hostsim::AddPaintFill();
    Start();
    hostsim::ThrowFromCall("ACAPI_Attribute_GetNum", hostsim::kAlways);
    EXPECT_EQ(hostsim::SendPaletteMessage(kPalette, APIPalMsg_OpenPalette), NoError);
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    ASSERT_FALSE(hostsim::ReportLog().empty());
    const auto& last = hostsim::ReportLog().back();
    EXPECT_TRUE(last.withAlert);
    EXPECT_NE(last.Utf8().find("Injected exception in ACAPI_Attribute_GetNum"), std::string::npos)
        << last.Utf8();
}

// Closing the palette on a project event throws. The event handler catches it, answers NoError and
// reports it with an alert.
TEST_F(ModuleTest, AnExceptionInTheEventHandlerGoesToTheReport) {
    Start();
    ASSERT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    hostsim::ThrowFromCall("DG::ModelessBase::SendCloseRequest");
    EXPECT_EQ(hostsim::FireProjectEvent(APINotify_Close), NoError);
    EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    ASSERT_FALSE(hostsim::ReportLog().empty());
    EXPECT_TRUE(hostsim::ReportLog().back().withAlert);
    EXPECT_THAT(hostsim::ReportLog().back().Utf8(),
                testing::HasSubstr("Injected exception in DG::ModelessBase::SendCloseRequest"));
}

// The first accept lists the texture library, as the change count shows. A second accept with an
// emptied list adds no change, so the listing is done once. After each of the four events the
// palette is hidden but kept, and the next accept lists the library again.
TEST_F(ModuleTest, ProjectEventsCloseThePaletteAndListTheTextureLibraryAgain) {
    hostsim::AddPaintFill();
    Start();
    const auto openAndAccept = [] {
        hostsim::QueueDialogScript(kColorManager, {[] { hostsim::Click(kColorManager, 25); }});
        return hostsim::RunMenuCommand(kColorManagerMenu);
    };
    ASSERT_EQ(openAndAccept(), NoError);
    const std::size_t listed = hostsim::LibraryListChanges().size();
    ASSERT_GT(listed, 0u);
    hostsim::SetLibraryList({});
    ASSERT_EQ(openAndAccept(), NoError);
    EXPECT_EQ(hostsim::LibraryListChanges().size(), listed) << "not looked at again";
    for (API_NotifyEventID event :
         {APINotify_New, APINotify_NewAndReset, APINotify_Close, APINotify_Quit}) {
        hostsim::SendPaletteMessage(kPalette, APIPalMsg_OpenPalette);
        ASSERT_TRUE(PaletteVisible());
        const std::size_t before = hostsim::LibraryListChanges().size();
        EXPECT_EQ(hostsim::FireProjectEvent(event), NoError);
        EXPECT_FALSE(PaletteVisible()) << event;
        EXPECT_TRUE(hostsim::DialogExists(kPalette)) << "hidden, not destroyed";
        hostsim::SetLibraryList({}); // the next project's libraries
        ASSERT_EQ(openAndAccept(), NoError);
        EXPECT_GT(hostsim::LibraryListChanges().size(), before) << event;
    }
    // Another event value does nothing.
    const auto handler = hostsim::ProjectEventHandler();
    EXPECT_EQ(handler(static_cast<API_NotifyEventID>(4), 0), NoError);
    EXPECT_TRUE(PaletteVisible());
}

// The project event fires while paint mode waits for the first click. Paint mode ends there, so
// the second click stays queued, only one point prompt appears, no undo step is recorded, and the
// button shows its start text again.
TEST_F(ModuleTest, AProjectEventEndsPaintModeWaitingForAClick) {
    hostsim::AddPaintFill();
    hostsim::AddPaintMaterial({});
    Start();
    ASSERT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    struct hostsim::Click first = hostsim::ClickAt(100, 100, 100);
    first.during = [] { hostsim::FireProjectEvent(APINotify_Close); };
    hostsim::QueueClick(first);
    hostsim::QueueClick(hostsim::ClickAt(100, 100, 100));
    hostsim::Click(kPalette, kPaintModeButton);
    EXPECT_EQ(hostsim::QueuedClicks(), 1) << "paint mode ended at the event";
    EXPECT_EQ(hostsim::PointPrompts().size(), 1u);
    EXPECT_EQ(hostsim::CallCount(hostsim::SelectorCallName("ACAPI_Interface", APISelector("INCA"))),
              1);
    EXPECT_TRUE(hostsim::UndoLog().empty());
    EXPECT_FALSE(PaletteVisible());
    EXPECT_EQ(hostsim::DialogItem(kPalette, kPaintModeButton).text, u"Start painting");
}

// FreeData drops the event subscription and handler, unregisters the palette and destroys its
// dialog after one close request. After that the module unloads with no misuse recorded.
TEST_F(ModuleTest, FreeDataUnsubscribesUnregistersAndDestroysThePalette) {
    Start();
    ASSERT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
    EXPECT_EQ(module->freeData(), NoError);
    EXPECT_EQ(hostsim::ProjectEventMask(), 0);
    EXPECT_EQ(hostsim::ProjectEventHandler(), nullptr);
    EXPECT_FALSE(hostsim::FindRegisteredPalette(kPalette).has_value());
    EXPECT_FALSE(hostsim::DialogExists(kPalette));
    EXPECT_EQ(hostsim::CallCount("DG::ModelessBase::SendCloseRequest"), 1);
    EXPECT_TRUE(module->Unload());
    EXPECT_TRUE(hostsim::Misuses().empty());
}

// A step of FreeData that throws is reported; the steps after it still run.
TEST_F(ModuleTest, FreeDataRunsEveryStepWhateverTheEarlierOnesDid) {
    // Each round builds a new module, so a previous round's FreeData cannot affect it. The handler
    // remains only when releasing the subscription throws, and the registration remains only when
    // unregistering throws. The dialog is always gone, and unregistering is always attempted once.
    for (const char* call : {"ACAPI_Notify_CatchProjectEvent", "DG::ModelessBase::SendCloseRequest",
                             "ACAPI_UnregisterModelessWindow"}) {
        SCOPED_TRACE(call);
        ResetHostForTest();
        module = std::make_unique<hostprogram::AddOnModule>(PELMO_MODULE_PATH);
        Start();
        ASSERT_EQ(hostsim::RunMenuCommand(kPaletteMenu), NoError);
        hostsim::ThrowFromCall(call);
        EXPECT_EQ(module->freeData(), NoError);
        EXPECT_EQ(hostsim::ProjectEventHandler() == nullptr,
                  std::string(call) != "ACAPI_Notify_CatchProjectEvent");
        EXPECT_EQ(hostsim::FindRegisteredPalette(kPalette).has_value(),
                  std::string(call) == "ACAPI_UnregisterModelessWindow");
        EXPECT_FALSE(hostsim::DialogExists(kPalette));
        EXPECT_EQ(hostsim::CallCount("ACAPI_UnregisterModelessWindow"), 1);
        EXPECT_THAT(ReportTexts(),
                    testing::Contains(testing::HasSubstr(
                        "Exception in FreeData: Injected exception in " + std::string(call))));
        EXPECT_TRUE(module->Unload());
        EXPECT_TRUE(hostsim::EscapedExceptions().empty());
    }
}

// A host call that starting or ending the add-on needs and that answers an error is named in
// the session report: the add-on does not start, or the host keeps what it would not take back.
TEST_F(ModuleTest, RefusedStartAndEndStepsAreReported) {
    // after is how many earlier calls of the same name succeed. Register_Menu with 1 fails the
    // second menu, while the other calls fail on their first attempt.
    struct Case {
        const char* call;
        int after;
        const char* report;
    };
    const Case starting[] = {
        {"ACAPI_Register_Menu", 1,
         "The add-on cannot start: ACAPI_Register_Menu answered "
         "APIERR_BADID"},
        {"ACAPI_Install_MenuHandler", 0,
         "The add-on cannot start: ACAPI_Install_MenuHandler "
         "answered APIERR_BADID"},
        {"ACAPI_RegisterModelessWindow", 0,
         "The add-on cannot start: "
         "ACAPI_RegisterModelessWindow answered APIERR_BADID"},
        {"ACAPI_Notify_CatchProjectEvent", 0,
         "The add-on cannot start: "
         "ACAPI_Notify_CatchProjectEvent answered "
         "APIERR_BADID"},
    };
    for (const Case& c : starting) {
        SCOPED_TRACE(c.call);
        ResetHostForTest();
        hostsim::FailCall(c.call, APIERR_BADID, 1, c.after);
        API_AddOnEnvironment environment;
        ASSERT_EQ(module->checkEnvironment(&environment), APIAddOn_Normal);
        const GSErrCode registered = module->registerInterface();
        // A refusal in RegisterInterface ends the start there and Initialize is never called.
        // Otherwise Initialize's own answer is checked. Either way the host's error code is passed
        // back.
        EXPECT_EQ(registered == NoError ? module->initialize() : registered, APIERR_BADID);
        EXPECT_THAT(ReportTexts(), testing::Contains("! " + std::string(c.report) + "\n"));
    }
    const Case ending[] = {
        {"ACAPI_Notify_CatchProjectEvent", 0,
         "Cannot release the project-event subscription: APIERR_BADID\n"},
        {"ACAPI_UnregisterModelessWindow", 0,
         "Cannot release the palette's registration: APIERR_BADID\n"},
    };
    // A refused release still lets FreeData answer NoError. The problem appears only as a report
    // entry without the alert prefix, since Contains matches the whole text.
    for (const Case& c : ending) {
        SCOPED_TRACE(c.call);
        ResetHostForTest();
        Start();
        hostsim::FailCall(c.call, APIERR_BADID, 1, c.after);
        EXPECT_EQ(module->freeData(), NoError);
        EXPECT_THAT(ReportTexts(), testing::Contains(std::string(c.report)));
    }
}
