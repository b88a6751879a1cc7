// ObjectData.cpp: construction from an element or from the object settings record.
#include "libpart/ObjectData.hpp"

#include <utility>

ObjectData::ObjectData(API_Element element, std::shared_ptr<QX_AddParT> addPars)
    : element(element), addPars(std::move(addPars)) {}

ObjectData::ObjectData(API_ObjectSettingsPars& pars)
    : element(pars.element), addPars(std::make_shared<QX_AddParT>(pars.addParList)) {
    pars.addParList = nullptr;
}
