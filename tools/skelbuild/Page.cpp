/*
 * Makes, reads, writes and packs the RGBA pictures that become an atlas page. drawShape samples
 * the inside test several times per pixel to get smooth edges and a rim, while readPicture and
 * writePicture go through libpng's simplified API. packPage takes the finished pictures, finds a
 * page size that holds them and copies their rows in. All of them share one layout: four bytes per
 * pixel, rows without gaps, so a pixel starts at (y * width + x) * 4.
 */
#include "Page.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace skelbuild {

namespace {

// Clear pixels kept around each picture, so linear filtering at an edge does not pick up a
// neighbour.
constexpr int kPadding = 2;
// Samples per pixel along each axis: 4 × 4 gives 16 steps of coverage.
constexpr int kSamples = 4;

/// Whether the point (x, y), in a shape of size w × h with its origin at the top left, lies
/// inside it; `inset` shrinks the shape (for the rim).
bool inside(const std::string& shape, float x, float y, float w, float h, float inset) {
  const float left = inset, top = inset, right = w - inset, bottom = h - inset;
  // An inset that eats the whole shape leaves nothing inside. Returning here also keeps the
  // divisions below away from zero.
  if (right <= left || bottom <= top) return false;
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float rx = (right - left) / 2, ry = (bottom - top) / 2;
  if (shape == "box") return x >= left && x <= right && y >= top && y <= bottom;
  if (shape == "ellipse") {
    // Scaling by the radii turns the ellipse into a unit circle.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  }
  if (shape == "triangle") {
    // Point up: the sides meet at the top centre.
    if (y < top || y > bottom) return false;
    // The half width grows from 0 at the top to rx at the bottom. In a 40 × 60 shape without
    // inset, y = 30 gives 20 * 30 / 60 = 10.
    const float half = rx * (y - top) / (bottom - top);
    return std::fabs(x - cx) <= half;
  }
  // Capsule: a box with round ends along its longer side.
  const float radius = std::min(rx, ry);
  // a and b end the capsule's middle line. The point is clamped onto that line and its distance
  // from there compared with the radius. For 60 × 20 the line runs from (10, 10) to (50, 10) with
  // radius 10, so (5, 10) is inside at distance 5. Equal sides shrink the line to a point and give
  // a circle.
  const float ax = rx > ry ? left + radius : cx, bx = rx > ry ? right - radius : cx;
  const float ay = rx > ry ? cy : top + radius, by = rx > ry ? cy : bottom - radius;
  // std::clamp needs its lower bound first; min and max ensure that even if rounding swaps the
  // ends.
  const float px = std::clamp(x, std::min(ax, bx), std::max(ax, bx));
  const float py = std::clamp(y, std::min(ay, by), std::max(ay, by));
  return (x - px) * (x - px) + (y - py) * (y - py) <= radius * radius;
}

// Colours are packed as red, green, blue, alpha from the highest byte down: for 0xffff0080, shift
// 24 gives 0xff and shift 0 gives 0x80.
uint8_t channel(unsigned int color, int shift) { return static_cast<uint8_t>((color >> shift) & 0xff); }

}  // namespace

Picture drawShape(const Image& image) {
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  // A twelfth of the shorter side but at least one pixel: 20 × 20 gets about 1.67, a 4 × 60 box
  // gets 1.
  const float rim = std::max(1.0f, std::min(w, h) / 12);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      int covered = 0, inner = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = x + (sx + 0.5f) / kSamples, py = y + (sy + 0.5f) / kSamples;
          if (inside(image.shape, px, py, w, h, 0)) {
            ++covered;
            if (inside(image.shape, px, py, w, h, rim)) ++inner;
          }
        }
      }
      // Leaves the pixel clear and keeps the division by covered below valid.
      if (covered == 0) continue;
      // Light falls from the top left; the rim is darker so parts stay apart.
      float light = 1;
      // Runs from nearly 1.25 at the top left to about 0.8 at the bottom right, with height
      // counting more than width.
      if (image.shade) light = 1.25f - 0.45f * ((x + 0.5f) / w * 0.35f + (y + 0.5f) / h * 0.65f);
      // The factor is 0.55 for a pixel wholly in the rim and 1 for one wholly within it; 8 covered
      // samples with 4 inner ones give 0.775.
      light *= 0.55f + 0.45f * static_cast<float>(inner) / covered;
      uint8_t* out = &picture.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const float value = channel(image.color, 24 - 8 * c) * light;
        // Light above 1 can push a bright channel past 255, which would not fit the byte.
        out[c] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
      }
      // Coverage goes into alpha only, as the colour is not premultiplied: alpha 128 with 8 of 16
      // samples becomes 64.
      out[3] = static_cast<uint8_t>(channel(image.color, 0) * covered / (kSamples * kSamples));
    }
  }
  return picture;
}

bool readPicture(const std::string& path, Picture* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = "cannot read the picture '" + path + "'";
    return false;
  }
  // Set between the two read calls: it asks libpng to convert whatever the file holds to 8-bit
  // RGBA, and PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGBA;
  if (image.width > 4096 || image.height > 4096) {
    // The finishing read would release libpng's state; leaving before it means freeing that here.
    // The check comes before the pixels are allocated, which bounds them to 64 MiB.
    png_image_free(&image);
    *error = "the picture '" + path + "' is larger than 4096 pixels";
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.assign(PNG_IMAGE_SIZE(image), 0);
  // A failure here leaves the size and perhaps some pixels in *out, so callers should use it only
  // after true.
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
    *error = "the picture '" + path + "' is damaged";
    return false;
  }
  return true;
}

bool writePicture(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
}

bool packPage(const std::vector<std::pair<std::string, Picture>>& pictures, Picture* page,
              std::vector<Placement>* placements) {
  std::vector<size_t> order(pictures.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes, not pictures, to avoid copying pixels. Pictures of equal height keep their
  // given order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pictures[a].second.height > pictures[b].second.height; });
  // Each width starts the layout afresh. Pictures of 4 × 60, 24 × 24 and 20 × 20 go at x = 2, 8
  // and 34 in one row of a 64 wide page; used is 2 + 60 + 2 = 64, so the first width fits and the
  // height becomes 64.
  for (int width = 64; width <= 4096; width *= 2) {
    placements->clear();
    int x = kPadding, y = kPadding, rowHeight = 0;
    bool fits = true;
    for (size_t index : order) {
      const Picture& picture = pictures[index].second;
      if (picture.width + 2 * kPadding > width) {
        fits = false;
        break;
      }
      // On an empty row this is the same test as the one above, so a row break always follows at
      // least one picture.
      if (x + picture.width + kPadding > width) {
        x = kPadding;
        y += rowHeight + kPadding;
        rowHeight = 0;
      }
      placements->push_back({pictures[index].first, x, y, picture.width, picture.height});
      x += picture.width + kPadding;
      rowHeight = std::max(rowHeight, picture.height);
    }
    const int used = y + rowHeight + kPadding;
    // The used height may not exceed the width, so the page is at most square. No pictures at all
    // give a 64 × 16 page.
    if (!fits || used > width) continue;
    int height = 16;
    while (height < used) height *= 2;
    page->width = width;
    page->height = height;
    page->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < order.size(); ++i) {
      const Picture& picture = pictures[order[i]].second;
      // Placements were added in sorted order, so entry i belongs to order[i], not to pictures[i].
      const Placement& place = (*placements)[i];
      for (int row = 0; row < picture.height; ++row) {
        std::copy_n(&picture.pixels[static_cast<size_t>(row) * picture.width * 4], picture.width * 4,
                    &page->pixels[(static_cast<size_t>(place.y + row) * width + place.x) * 4]);
      }
    }
    return true;
  }
  return false;
}

}  // namespace skelbuild
