#ifndef VORRAK_SHOP_STORECATALOGUECHOICE_H
#define VORRAK_SHOP_STORECATALOGUECHOICE_H

namespace vorrak {

/// The file name of the local store's catalogue installed in the resource folder.
constexpr const char* kInstalledStoreCatalogue = "sandbox-store.json";

/// Points the local store at its catalogue: the one named by $VORRAK_STORE_CATALOGUE (or
/// already set in the service settings), else the one installed with the game. Without
/// either the store takes no payments, and purchases stay unsupported. Runs before the billing
/// service starts.
void chooseStoreCatalogue();

}  // namespace vorrak

#endif
