#ifndef VORRAK_GXEXTENSIONS_MOREGAMESSCROLLLIST_H
#define VORRAK_GXEXTENSIONS_MOREGAMESSCROLLLIST_H

namespace vorrak {

/// Lets the more-games page scroll a page taller than the window in the game's scroll layer
/// (clipped to the page's frame), so no link is left out. Call before the page is shown.
void installMoreGamesScrollList();

}  // namespace vorrak

#endif
