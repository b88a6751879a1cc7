// ObjectData.hpp: an object element with its additional parameters.
#pragma once

#include "HostAPI.hpp"
#include "libpart/Smart_AddParT.hpp"

#include <memory>

class ObjectData {
public:
    ObjectData(API_Element element, std::shared_ptr<QX_AddParT> addPars);
    // Takes the settings' element and its parameter handle; the settings' handle is cleared so
    // that only the new owner releases it (when the last ObjectData sharing it goes).
    explicit ObjectData(API_ObjectSettingsPars& pars);

    API_Element element;
    std::shared_ptr<QX_AddParT> addPars;
};
