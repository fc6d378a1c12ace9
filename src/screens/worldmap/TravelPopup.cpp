#include "worldmap/TravelPopup.h"

#include <set>

#include "battle/Utility.h"
#include "textures/GxTextureCache.h"

namespace vorrak {

namespace {

constexpr int kTouchPriority = -60;

std::set<std::string>& locationPictures() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

TravelPopup::TravelPopup(std::shared_ptr<ILocationData> location, int value)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTouchPriority),
      m_location(std::move(location)),
      m_value(value) {}

void TravelPopup::onSlowTravel(MenuButton*) { disableButtonsAndClose(); }

void TravelPopup::onFastTravel(MenuButton*) { disableButtonsAndClose(); }

void TravelPopup::onCancel(MenuButton*) { disableButtonsAndClose(); }

void recordLocationPicture(const std::string& path) { locationPictures().insert(path); }

void releaseLocationPictures() {
  for (const std::string& path : locationPictures()) {
    gx::GxTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
  }
  locationPictures().clear();
}

}  // namespace vorrak
