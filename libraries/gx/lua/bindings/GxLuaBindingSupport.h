/*
 * Gives the code generated by tolua++ the engine headers and the helpers it calls to move
 * arguments and results between Lua and C++. A function argument is first checked by
 * tolua_isluafunction and then turned into a handler id by tolua_toluafunction. Engine objects go
 * the other way through gxLuaPushBound, which hands them to the shared reference tables.
 */
#ifndef GX_LUA_BINDINGS_GXLUABINDINGSUPPORT_H
#define GX_LUA_BINDINGS_GXLUABINDINGSUPPORT_H

// Included by the code tolua++ generates from the package files.

#include <tolua++.h>

#include <algorithm>
#include <cstring>

#include "GxDirector.h"
#include "actions/GxAction.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionCamera.h"
#include "actions/GxActionCatmullRom.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionFlip.h"
#include "actions/GxActionGrid.h"
#include "actions/GxActionGrid3D.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionManager.h"
#include "actions/GxActionPageTurn3D.h"
#include "actions/GxActionProgress.h"
#include "actions/GxActionTiledGrid.h"
#include "actions/GxActionTransform.h"
#include "actions/GxAnimate.h"
#include "actions/GxCallFunc.h"
#include "actions/GxFollow.h"
#include "actions/GxSpeed.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxAffineTransform.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "base/GxPointExtension.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "effects/GxMotionStreak.h"
#include "effects/GxProgressTimer.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"
#include "input/GxEGLViewProtocol.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouch.h"
#include "labels/GxAtlasNode.h"
#include "labels/GxLabelAtlas.h"
#include "labels/GxLabelBMFont.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayer.h"
#include "layers/GxLayerColor.h"
#include "layers/GxLayerGradient.h"
#include "layers/GxLayerMultiplex.h"
#include "layers/GxLayerRGBA.h"
#include "lua/GxLuaReferences.h"
#include "math/mxMatrixStack.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItem.h"
#include "menus/GxMenuItemAtlasFont.h"
#include "menus/GxMenuItemFont.h"
#include "menus/GxMenuItemImage.h"
#include "menus/GxMenuItemLabel.h"
#include "menus/GxMenuItemSprite.h"
#include "menus/GxMenuItemToggle.h"
#include "misc_nodes/GxRenderTexture.h"
#include "nodes/GxNode.h"
#include "nodes/GxNodeRGBA.h"
#include "nodes/GxNotificationCenter.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "particle_nodes/GxParticleExamples.h"
#include "particle_nodes/GxParticleSystem.h"
#include "particle_nodes/GxParticleSystemQuad.h"
#include "scheduling/GxScheduler.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "text_input/GxTextFieldTTF.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"
#include "tilemap_parallax_nodes/GxParallaxNode.h"
#include "tilemap_parallax_nodes/GxTMXLayer.h"
#include "tilemap_parallax_nodes/GxTMXObjectGroup.h"
#include "tilemap_parallax_nodes/GxTMXTiledMap.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"
#include "tilemap_parallax_nodes/GxTileMapAtlas.h"
#include "transitions/GxTransitionCrossFade.h"
#include "transitions/GxTransitionFade.h"
#include "transitions/GxTransitionProgress.h"
#include "transitions/GxTransitionScene.h"
#include "transitions/GxTransitionsFlip.h"
#include "transitions/GxTransitionsMove.h"
#include "transitions/GxTransitionsTiled.h"

/// A script function argument: the binding receives it as a new handler id.
typedef int LUA_FUNCTION;

// The generator names the check and the conversion of the LUA_FUNCTION kind after tolua's own.
inline int tolua_isluafunction(lua_State* L, int lo, int def, tolua_Error* err) {
  // With def set, an argument missing from the end of the list is accepted. An explicit nil still
  // counts towards lua_gettop and is refused as a non-function.
  if (def && lua_gettop(L) < lo) return 1;
  if (lua_isfunction(L, lo)) return 1;
  // tolua_error builds its message from these fields: the position of the bad argument, that it is
  // not an array element, and the type that was expected.
  err->index = lo;
  err->array = 0;
  err->type = "[not function]";
  return 0;
}

// Passing the same function twice gives two ids, each holding it until
// gxLuaRemoveFunctionByHandler is called for that id. An omitted optional argument is no function
// and gives 0, whatever def says.
inline int tolua_toluafunction(lua_State* L, int narg, int def) { return gx::gxLuaRefFunction(L, narg); }

/// How the generated code pushes an engine object of C++ type T: it records the object's script id.
template <typename T>
inline void gxLuaPushBound(lua_State* L, void* value, const char* typeName) {
  // value must have been a T* before it became void*. Casting it back to T* lets the compiler
  // adjust the address when it converts to GxObject*, which may differ under multiple inheritance;
  // a direct cast from void* to GxObject* would skip that step. The unadjusted address is passed
  // on as well, because the userdata is typed as typeName.
  gx::gxLuaPushObject(L, static_cast<T*>(value), value, typeName);
}

/// Text-field insertion for scripts: a length past the end of the script's text is cut to the text.
inline void gxLuaInsertText(gx::GxTextFieldTTF* field, const char* text, int length) {
  // A null text inserts nothing, and strlen below needs a real string.
  if (!text) return;
  // For the text abc, a length of 10 becomes 3, 2 stays 2 and -1 becomes 0. Negative lengths are
  // raised to 0 before the conversion to size_t, where -1 would turn into a huge number and select
  // the whole text.
  field->insertText(text,
                    static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(length, 0)), std::strlen(text))));
}

#endif
