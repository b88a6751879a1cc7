// Environment.hpp: the host's environment calls in one shape for every generation.
#pragma once

#include "HostAPI.hpp"

namespace zulpa::Environment {

GSErrCode GetToolBoxMode(API_ToolBoxItem& item);
GSErrCode SetToolBoxMode(API_ToolBoxItem& item);
// Selects the tool of an element type (variation 0).
GSErrCode SetToolBoxMode(API_ElemTypeID type);
GSErrCode GetSpecialFolder(API_SpecFolderID* folderID, IO::Location* location);
GSErrCode Get3DWindowSets(API_3DWindowInfo* info);
GSErrCode Change3DWindowSets(API_3DWindowInfo* info);
GSErrCode Get3DStyle(API_3DStyle* style);
GSErrCode Change3DStyle(API_3DStyle* style);
GSErrCode Get3DProjectionSets(API_3DProjectionInfo* info);
GSErrCode Change3DProjectionSets(API_3DProjectionInfo* info);
// The set's type is passed as the second parameter's value.
GSErrCode GetRenderingSets(void* sets, API_RendSetTypeID type, const GS::UniString* name);
GSErrCode ChangeRenderingSets(void* sets, API_RendSetTypeID type);
GSErrCode GetStructureDisplay(API_UIStructureDisplay* display);
GSErrCode ChangeStructureDisplay(API_UIStructureDisplay* display);
GSErrCode GetServerApplicationInfo(API_ServerApplicationInfo& info);
GSErrCode GetPreferencesPlatform(int* version, int* nByte, void* data,
                                 unsigned short* platformSign);

} // namespace zulpa::Environment
