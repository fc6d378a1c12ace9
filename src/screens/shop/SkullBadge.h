#ifndef VORRAK_SHOP_SKULLBADGE_H
#define VORRAK_SHOP_SKULLBADGE_H

namespace gx {
class GxNode;
}

namespace vorrak {

/// The difficulty-skull badge in a top corner of the arena's framed popups: a stone button
/// holder with a grey round stone and a skull on it, at 0.7 scale. The mirrored one faces the
/// top-left corner. Autoreleased; its content size is the holder's.
gx::GxNode* makeSkullBadge(bool unmirrored);

}  // namespace vorrak

#endif
