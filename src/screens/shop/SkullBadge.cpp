/*
 * Builds a small skull badge from three sprites and places a pair of them in a card's upper
 * corners. The mirrored badge is the same node tree with a negative horizontal scale.
 */
#include "shop/SkullBadge.h"

#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

gx::GxNodeRGBA* makeSkullBadge(bool unmirrored) {
  const float side = unmirrored ? 1.0f : -1.0f;
  gx::GxNodeRGBA* badge = gx::GxNodeRGBA::create();
  badge->setScaleX(0.7f * side);
  badge->setScaleY(0.7f);

  gx::GxSprite* holder = spriteOrEmpty("hud_ingame_right_buttonholder");
  badge->addChild(holder);

  gx::GxSprite* stone = spriteOrEmpty("round_stone_bg");
  stone->setColor(gx::gxColor3B{100, 100, 100});
  // The sign is applied a second time here and on the skull: -0.7 * -0.8 = 0.56, so both pictures
  // read the right way round while the holder stays flipped.
  stone->setScaleX(0.8f * side);
  stone->setScaleY(0.8f);
  stone->setPosition(gx::GxPoint(15, 15));
  badge->addChild(stone, -1);

  gx::GxSprite* skull = spriteOrEmpty("difficulty_skull");
  skull->setScaleX(0.85f * side);
  skull->setScaleY(0.85f);
  skull->setPosition(gx::GxPoint(unmirrored ? 15.0f : 13.0f, 14));
  badge->addChild(skull);

  badge->setContentSize(holder->getContentSize());
  return badge;
}

void placeSkullBadges(gx::GxNode* card, gx::GxNode* unmirrored, gx::GxNode* mirrored, int z) {
  const gx::GxSize size = card->getContentSize();
  const gx::GxSize badge = unmirrored->getContentSize();
  // Measured on the unmirrored badge, as the other's negative scale would give a negative width. A
  // holder 60 wide becomes 42, so on a card 300 wide the badges go to x 276 and 23.
  const float width = badge.width * unmirrored->getScaleX();
  const float height = badge.height * unmirrored->getScaleY();
  unmirrored->setPosition(gx::GxPoint(size.width - width / 2 - 3, size.height - height / 2 - 3));
  mirrored->setPosition(gx::GxPoint(width / 2 + 2, size.height - height / 2 - 3));
  card->addChild(unmirrored, z);
  card->addChild(mirrored, z);
}

}  // namespace vorrak
