#include "shop/ShopData.h"

namespace vorrak {

const std::string kProductRemoveAds = "com.zq.vorrak.remove_ads_p";

}  // namespace vorrak
