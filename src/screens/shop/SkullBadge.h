#ifndef VORRAK_SHOP_SKULLBADGE_H
#define VORRAK_SHOP_SKULLBADGE_H

namespace gx {
class GxNode;
class GxNodeRGBA;
}

namespace vorrak {

/// The difficulty-skull badge in a top corner of the arena's framed popups: a stone button
/// holder with a grey round stone and a skull on it, at 0.7 scale. The mirrored one faces the
/// top-left corner. Autoreleased; its content size is the holder's.
gx::GxNodeRGBA* makeSkullBadge(bool unmirrored);
/// Adds the two badges to the card in its top corners, 3 points below its top edge.
void placeSkullBadges(gx::GxNode* card, gx::GxNode* unmirrored, gx::GxNode* mirrored, int z);

}  // namespace vorrak

#endif
