#ifndef GX_MATH_MXMATRIXSTACK_H
#define GX_MATH_MXMATRIXSTACK_H

#include "math/mxMat4.h"

namespace gx {

/// Growable stack of matrices; grows in steps of 50 and never shrinks.
struct mxMat4Stack {
  int capacity;  ///< matrices allocated
  int item_count;
  mxMat4* top;  ///< null when empty
  mxMat4* stack;
};

/// Empty stack with room for 30 matrices.
void mxMat4StackInitialize(mxMat4Stack* stack);
/// Copies m onto the stack; false (stack unchanged) only when storage cannot be had.
bool mxMat4StackPush(mxMat4Stack* stack, const mxMat4* m);
/// Drops the top matrix; an empty stack stays empty.
void mxMat4StackPop(mxMat4Stack* stack);
void mxMat4StackRelease(mxMat4Stack* stack);

// Matrix modes, with the classic OpenGL values.
constexpr unsigned int GX_MODELVIEW = 0x1700;
constexpr unsigned int GX_PROJECTION = 0x1701;
constexpr unsigned int GX_TEXTURE = 0x1702;

// OpenGL-1-style interface over the model-view, projection and texture stacks. The stacks are created on first
// use, with one identity matrix each and the model-view stack current. Main thread only.

/// Selects the current stack; other values leave it unchanged.
void mxGLMatrixMode(unsigned int mode);
/// Pushes a copy of the current top.
void mxGLPushMatrix();
/// Pops the current stack; its last matrix is never popped (asserts instead).
void mxGLPopMatrix();
void mxGLLoadIdentity();
void mxGLLoadMatrix(const mxMat4* m);
/// top = top × m
void mxGLMultMatrix(const mxMat4* m);
void mxGLTranslatef(float x, float y, float z);
/// Rotates by degrees, counter-clockwise about the axis (x, y, z).
void mxGLRotatef(float degrees, float x, float y, float z);
void mxGLScalef(float x, float y, float z);
/// Copies the top of the given mode's stack into out; other modes leave out unchanged.
void mxGLGetMatrix(unsigned int mode, mxMat4* out);
/// Frees the three stacks; the next call starts afresh.
void mxGLFreeAll();

}  // namespace gx

#endif
