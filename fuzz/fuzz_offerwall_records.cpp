// The offerwall networks' files and answers: the sandbox catalogue, a network's ledger and the
// reward server's check answer, each from the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"
#include "framework/services/virtualcurrency/platform/RewardServer.h"

// Runs three parsers in turn over one input and traps when a result breaks its rule; a refused
// parse is a normal outcome, and the next parser still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zqplatform::OfferCatalogue catalogue;
  std::string error;
  const bool read = zqplatform::parseOfferCatalogue(text, catalogue, error);
  // A refusal must leave no offers and give a reason.
  if (!read && (!catalogue.offers.empty() || error.empty())) __builtin_trap();
  for (const zqplatform::SandboxOffer& offer : catalogue.offers) {
    // The negated comparison also catches NaN, which `coins <= 0` would let through.
    if (offer.title.empty() || !(offer.coins > 0) || !std::isfinite(offer.coins)) __builtin_trap();
  }

  zqplatform::OfferBalance balance;
  error.clear();
  if (zqplatform::parseOfferBalance(text, balance, error)) {
    if (balance.reported > balance.credited || balance.reported < 0) __builtin_trap();
    zqplatform::OfferBalance again;
    if (!zqplatform::parseOfferBalance(zqplatform::formatOfferBalance(balance), again, error)) __builtin_trap();
    // Compared exactly, so formatting may lose nothing of either amount.
    if (again.credited != balance.credited || again.reported != balance.reported) __builtin_trap();
  }

  int coins = 0;
  std::string issued;
  // The issued text must be shorter than the whole answer, so accepting an empty input traps too
  // (0 >= 0).
  if (zqplatform::rewardserver::parseCheckAnswer(text, coins, issued) && issued.size() >= size) __builtin_trap();
  zqplatform::rewardserver::percentEscape(text);
  return 0;
}
