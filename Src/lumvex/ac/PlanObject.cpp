// PlanObject.cpp: the common root of the model's attributes and plan elements.
#include "lumvex/ac/PlanObject.hpp"

#include <ostream>

namespace lumvex {
namespace ac {

void PlanObject::Accept(PlanObjectVisitor&) {}

std::string PlanObject::DisplayName() const { return "ACPlanObject"; }

std::ostream& PlanObject::PrintImpl(std::ostream& os) const { return os; }

} // namespace ac
} // namespace lumvex
