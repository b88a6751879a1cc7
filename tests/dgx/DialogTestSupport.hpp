// DialogTestSupport.hpp: the toolkit's test dialog, its items, and what the tests read of the
// session report.
#pragma once

#include "HostAPI.hpp"
#include "hostsim/Dialogs.hpp"
#include "hostsim/Host.hpp"
#include "lumvex/ContentCache.hpp"
#include "lumvex/ac/dgx/DialogX.hpp"
#include "lumvex/ac/dgx/Icons.hpp"
#include "lumvex/ac/dgx/ItemControls.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace dgxtest {

// Dialog resource 32600 of the add-on's resource file and its items.
constexpr short kTestDialog = 32600;
enum TestItem : short {
    kOkButton = 1,
    kCancelButton = 2,
    kHiddenText = 3,
    kTextEdit = 4,
    kPicture = 5,
    kIconItem = 6,
    kIconButton = 7,
    kScrollBar = 8,
    kPopUp = 9,
    kListView = 10,
    kListBox = 11,
    kDisabledButton = 12,
};

using ModalDialogX = lumvex::ac::dgx::DialogX<DG::ModalDialog>;
using PaletteX = lumvex::ac::dgx::DialogX<DG::Palette>;

// The texts of the alert entries in the session report; each must hold its text as text.
inline std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const hostsim::ReportEntry& e : hostsim::ReportLog()) {
        EXPECT_FALSE(e.formatMisuse) << "text passed as a format: " << e.Utf8();
        if (e.withAlert)
            texts.push_back(e.Utf8());
    }
    return texts;
}

// An icon of a given size, as the bindings of the tests hand out.
class TestIcon : public lumvex::ac::dgx::IIconOwner {
public:
    TestIcon(int width, int height) {
        auto picture = std::make_shared<hostsim::Picture>();
        picture->width = width;
        picture->height = height;
        picture->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0x80);
        icon = DG::Icon(picture);
    }
    // A check-mark icon resource of the add-on.
    explicit TestIcon(short resId) : icon(ACAPI_GetOwnResModule(), resId) {}

    const DG::Icon& Icon() const override { return icon; }

private:
    DG::Icon icon;
};

// Whether the state's icon is the owner's (copies of an icon share its pixels).
inline bool ShowsIcon(const std::shared_ptr<const DG::Icon>& shown,
                      const lumvex::ac::dgx::IIconOwner& owner) {
    return shown != nullptr && &shown->GetPicture() == &owner.Icon().GetPicture();
}

// A fresh test dialog with its own content cache for every test.
class DialogTest : public testing::Test {
protected:
    lumvex::ApplicationContentCache cache{PELMO_ADDON_DATA_DIR};
    ModalDialogX dialog{kTestDialog, cache};
    const DG::Panel& panel = *dialog.hostObject;
};

} // namespace dgxtest
