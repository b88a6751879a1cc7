// Resources.hpp: the add-on's resources as the stand-in read them from the resource file,
// for the stand-in's dialog and icon parts and for tests.
//
// File format (UTF-8 XML):
//   <Resources>
//     <StringList id="32000"><String index="1">text</String>...</StringList>
//     <Dialog id="32401" title="..." width="300" height="200">
//       <Item id="1" kind="Button" left="10" top="10" width="80" height="20"
//             hidden="false" disabled="false" itemWidth="0" itemHeight="0">text</Item>
//     </Dialog>
//     <Icon id="-3" file="Icons/check.png"/>   (file relative to the resource file's folder)
//   </Resources>
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

struct DialogItemResource {
    short id = 0;
    std::string kind;
    int left = 0, top = 0, width = 0, height = 0;
    bool hidden = false, disabled = false;
    int itemWidth = 0, itemHeight = 0; // list item size, 0 when not given
    std::u16string text;
};

struct DialogResource {
    short id = 0;
    std::u16string title;
    int width = 0, height = 0;
    std::vector<DialogItemResource> items;
};

struct IconResource {
    short id = 0;
    std::string path; // absolute when the file was loaded from disk
};

struct Resources {
    std::map<std::pair<short, short>, std::u16string> strings; // (list id, index) -> text
    std::map<short, DialogResource> dialogs;
    std::map<short, IconResource> icons;
};

// The add-on's resources as loaded (empty after Reset).
const Resources& AddOnResources();
const DialogResource* FindDialog(short id);
const IconResource* FindIcon(short id);

} // namespace hostsim
