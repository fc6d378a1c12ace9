/*
 * Emulates the fixed-function OpenGL matrix calls with three growable stacks, for model-view,
 * projection and texture. The mxGL functions set the stacks up on first use and, apart from
 * reading by mode and freeing, work on the top of the one chosen by mxGLMatrixMode. That choice
 * and the stacks are shared by the whole process, so callers must balance their pushes and pops
 * and restore the mode they changed.
 */
#include "math/mxMatrixStack.h"

#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"

namespace gx {

namespace {

constexpr int kInitialCapacity = 30;
constexpr int kGrowth = 50;

bool grow(mxMat4Stack* stack, int capacity) {
  void* storage = std::realloc(stack->stack, sizeof(mxMat4) * static_cast<size_t>(capacity));
  // A failed realloc leaves the old block valid, so the stack stays usable with its former
  // capacity.
  if (!storage) return false;
  stack->stack = static_cast<mxMat4*>(storage);
  stack->capacity = capacity;
  // The block may have moved, so top is derived again from the count; pointers into the old
  // storage are no longer valid.
  stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
  return true;
}

struct MatrixStacks {
  mxMat4Stack modelView{};
  mxMat4Stack projection{};
  mxMat4Stack texture{};
  mxMat4Stack* current = nullptr;
  bool initialized = false;
};

MatrixStacks g_stacks;

mxMat4Stack* stackForMode(unsigned int mode) {
  switch (mode) {
    case GX_MODELVIEW:
      return &g_stacks.modelView;
    case GX_PROJECTION:
      return &g_stacks.projection;
    case GX_TEXTURE:
      return &g_stacks.texture;
    default:
      // Callers take null as an unknown mode and then change nothing.
      return nullptr;
  }
}

void lazyInitialize() {
  if (g_stacks.initialized) return;
  g_stacks.initialized = true;
  mxMat4 identity;
  mxMat4Identity(&identity);
  for (mxMat4Stack* stack : {&g_stacks.modelView, &g_stacks.projection, &g_stacks.texture}) {
    mxMat4StackInitialize(stack);
    // The identity at the bottom gives every stack a top to multiply onto, and mxGLPopMatrix never
    // removes it.
    mxMat4StackPush(stack, &identity);
  }
  g_stacks.current = &g_stacks.modelView;
}

// The current top; lazy initialisation guarantees one exists unless memory ran out at start.
mxMat4* currentTop() {
  lazyInitialize();
  return g_stacks.current->top;
}

void multiplyTop(const mxMat4* m) {
  mxMat4* top = currentTop();
  // Multiplies on the right, so the newest transform acts first on a point: after a translation by
  // 10 and a scaling by 2, x = 3 becomes 16.
  if (top) mxMat4Multiply(top, top, m);
}

}  // namespace

void mxMat4StackInitialize(mxMat4Stack* stack) {
  // The old pointer is overwritten without being freed, so pass only a new or released stack.
  stack->capacity = 0;
  stack->item_count = 0;
  stack->top = nullptr;
  stack->stack = nullptr;
  if (!grow(stack, kInitialCapacity)) engineLog("mxMat4Stack: out of memory for %d matrices", kInitialCapacity);
}

bool mxMat4StackPush(mxMat4Stack* stack, const mxMat4* m) {
  // Normally the stack grows right after the push that fills it; this catches a growth that failed then.
  if (stack->item_count >= stack->capacity && !grow(stack, stack->capacity + kGrowth)) {
    engineLog("mxMat4Stack: out of memory, push of matrix %d dropped", stack->item_count + 1);
    return false;
  }
  stack->stack[stack->item_count] = *m;
  stack->top = &stack->stack[stack->item_count];
  ++stack->item_count;
  // Push 30 fills the initial capacity and raises it to 80 at once. The result can be ignored
  // because the matrix is already stored and the next push tries again.
  if (stack->item_count >= stack->capacity) grow(stack, stack->capacity + kGrowth);
  return true;
}

void mxMat4StackPop(mxMat4Stack* stack) {
  if (stack->item_count <= 0) return;
  --stack->item_count;
  // Popping the last matrix is allowed at this level and leaves top null; the storage is kept for
  // later pushes.
  stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void mxMat4StackRelease(mxMat4Stack* stack) {
  std::free(stack->stack);
  stack->stack = nullptr;
  stack->top = nullptr;
  stack->capacity = 0;
  stack->item_count = 0;
}

void mxGLMatrixMode(unsigned int mode) {
  lazyInitialize();
  if (mxMat4Stack* stack = stackForMode(mode)) g_stacks.current = stack;
}

void mxGLPushMatrix() {
  mxMat4* top = currentTop();
  if (!top) return;
  // The push may move the storage, so copy the top first.
  const mxMat4 copy = *top;
  mxMat4StackPush(g_stacks.current, &copy);
}

void mxGLPopMatrix() {
  lazyInitialize();
  GX_ASSERT(g_stacks.current->item_count > 1, "mxGLPopMatrix: cannot pop the last matrix of a stack");
  if (g_stacks.current->item_count > 1) mxMat4StackPop(g_stacks.current);
}

void mxGLLoadIdentity() {
  if (mxMat4* top = currentTop()) mxMat4Identity(top);
}

void mxGLLoadMatrix(const mxMat4* m) {
  if (mxMat4* top = currentTop()) mxMat4Assign(top, m);
}

void mxGLMultMatrix(const mxMat4* m) { multiplyTop(m); }

void mxGLTranslatef(float x, float y, float z) {
  mxMat4 translation;
  multiplyTop(mxMat4Translation(&translation, x, y, z));
}

void mxGLRotatef(float degrees, float x, float y, float z) {
  const mxVec3 axis{x, y, z};
  mxMat4 rotation;
  multiplyTop(mxMat4RotationAxisAngle(&rotation, &axis, mxDegreesToRadians(degrees)));
}

void mxGLScalef(float x, float y, float z) {
  mxMat4 scaling;
  multiplyTop(mxMat4Scaling(&scaling, x, y, z));
}

void mxGLGetMatrix(unsigned int mode, mxMat4* out) {
  lazyInitialize();
  const mxMat4Stack* stack = stackForMode(mode);
  // With an unknown mode or an empty stack, out keeps its former content.
  if (stack && stack->top) mxMat4Assign(out, stack->top);
}

void mxGLFreeAll() {
  mxMat4StackRelease(&g_stacks.modelView);
  mxMat4StackRelease(&g_stacks.projection);
  mxMat4StackRelease(&g_stacks.texture);
  g_stacks.current = nullptr;
  // Clearing the flag lets the next mxGL call build new stacks, with model-view current again;
  // matrices loaded before are gone.
  g_stacks.initialized = false;
}

}  // namespace gx
