// Placeholder until the bike catalogue lands.
#include "economy/bike.h"

namespace tarvex {

std::vector<Bike> bikeCatalogue;
std::vector<Bike> garage;
Bike currentBike;
Bike raceBike;

void fillBikeCatalogue() {}
void applyBikeLimits(Bike&) {}

}  // namespace tarvex
