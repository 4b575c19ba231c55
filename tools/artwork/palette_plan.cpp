/*
 * Reduces the pictures to one table with exactly newColors colours besides the standard ones.
 * PlanPalette first gathers the colours that must survive unchanged, then spends the rest of the
 * budget on centres that ChooseCentres finds among the weighted free pixels, and dithers the
 * pictures onto these candidates. While too many colours are in use, it drops the least used
 * adaptive one and dithers again. Entries are numbered only once the count fits, picture by
 * picture, so the order of the arts shapes the table.
 */
#include "tools/artwork/palette_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace tornello::artwork {
namespace {

// Packs a colour into 24 bits. The value serves as map key, as index into NearestFinder's memo and
// as the last tie-break when colours are sorted.
std::uint32_t Key(Color c) { return (c.r << 16) | (c.g << 8) | c.b; }

int Distance2(Color a, Color b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

struct Sample {
  double r, g, b, weight;
};

// A centre stays in doubles through the k-means rounds so that small moves are not lost. Two
// centres may round to the same colour; PlanPalette's clean step keeps one of them.
struct Centre {
  double r, g, b;
  Color Rounded() const {
    auto q = [](double v) {
      return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    return Color{q(r), q(g), q(b)};
  }
};

// Free pixels of every picture, as distinct colours with summed weights.
std::vector<Sample> CollectSamples(const std::vector<Art>& arts,
                                   const std::vector<double>& weights) {
  std::map<std::uint32_t, double> counts;
  for (std::size_t a = 0; a < arts.size(); ++a) {
    const double w = a < weights.size() ? weights[a] : 1.0;
    for (std::size_t i = 0; i < arts[a].pixels.size(); ++i) {
      if (arts[a].roles[i] == Role::kFree) counts[Key(arts[a].pixels[i])] += w;
    }
  }
  std::vector<Sample> samples;
  samples.reserve(counts.size());
  for (const auto& [k, w] : counts) {
    samples.push_back({double(k >> 16), double((k >> 8) & 255), double(k & 255), w});
  }
  return samples;
}

// Median cut for a start, then weighted k-means rounds.
std::vector<Centre> ChooseCentres(const std::vector<Sample>& samples, int count) {
  struct Box {
    std::vector<int> members;
    double spread = 0;
    int axis = 0;
  };
  auto measure = [&](Box& box) {
    double lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int i : box.members) {
      const double v[3] = {samples[i].r, samples[i].g, samples[i].b};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
    box.spread = 0;
    for (int k = 0; k < 3; ++k) {
      if (hi[k] - lo[k] > box.spread) {
        box.spread = hi[k] - lo[k];
        box.axis = k;
      }
    }
    double w = 0;
    for (int i : box.members) w += samples[i].weight;
    // Scaling the range by the root of the weight lets large areas win over rare outliers: range
    // 40 at weight 100 scores 400, range 80 at weight 9 only 240.
    box.spread *= std::sqrt(w);
  };
  std::vector<Box> boxes(1);
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) boxes[0].members.push_back(i);
  measure(boxes[0]);
  while (static_cast<int>(boxes.size()) < count) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.spread < b.spread; });
    // A box with a single colour has spread 0, so if one comes out on top nothing is left to
    // split, and fewer than count centres result.
    if (widest->members.size() < 2) break;
    Box box = std::move(*widest);
    boxes.erase(widest);
    const int axis = box.axis;
    auto value = [&](int i) {
      return axis == 0 ? samples[i].r : axis == 1 ? samples[i].g : samples[i].b;
    };
    std::sort(box.members.begin(), box.members.end(),
              [&](int a, int b) { return value(a) != value(b) ? value(a) < value(b) : a < b; });
    double total = 0, half = 0;
    for (int i : box.members) total += samples[i].weight;
    std::size_t cut = 0;
    // Stops at the colour whose weight brings the sum to half, which goes to the upper box, and at
    // the latest before the last member, so b is not left empty.
    while (cut + 1 < box.members.size() && half + samples[box.members[cut]].weight < total / 2) {
      half += samples[box.members[cut]].weight;
      ++cut;
    }
    // With weights 5, 1, 1, 1 the first colour already exceeds half of 8, cut is still 0, and a
    // would be empty without this.
    cut = std::max<std::size_t>(cut, 1);
    Box a, b;
    a.members.assign(box.members.begin(), box.members.begin() + cut);
    b.members.assign(box.members.begin() + cut, box.members.end());
    measure(a);
    measure(b);
    boxes.push_back(std::move(a));
    boxes.push_back(std::move(b));
  }
  std::vector<Centre> centres;
  for (const Box& box : boxes) {
    double r = 0, g = 0, bl = 0, w = 0;
    for (int i : box.members) {
      r += samples[i].r * samples[i].weight;
      g += samples[i].g * samples[i].weight;
      bl += samples[i].b * samples[i].weight;
      w += samples[i].weight;
    }
    centres.push_back({r / w, g / w, bl / w});
  }
  for (int round = 0; round < 12; ++round) {
    std::vector<double> sr(centres.size()), sg(centres.size()), sb(centres.size()),
        sw(centres.size());
    for (const Sample& s : samples) {
      std::size_t best = 0;
      double bestD = 1e300;
      for (std::size_t c = 0; c < centres.size(); ++c) {
        const double dr = s.r - centres[c].r, dg = s.g - centres[c].g, db = s.b - centres[c].b;
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
          bestD = d;
          best = c;
        }
      }
      sr[best] += s.r * s.weight;
      sg[best] += s.g * s.weight;
      sb[best] += s.b * s.weight;
      sw[best] += s.weight;
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
      // A centre that attracted no sample keeps its place, which avoids a division by zero.
      if (sw[c] > 0) centres[c] = {sr[c] / sw[c], sg[c] / sw[c], sb[c] / sw[c]};
    }
  }
  return centres;
}

// Nearest-colour search over the colours free pixels may take, remembered per colour.
class NearestFinder {
 public:
  // The memo has a slot for each of the 2^24 colours, 32 MiB per finder. Its answers stay valid
  // because the colour list does not change after construction; new candidates need a new finder.
  explicit NearestFinder(std::vector<Color> colors)
      : colors_(std::move(colors)), memo_(1 << 24, kUnknown) {}

  int Find(Color c) {
    std::uint16_t& m = memo_[Key(c)];
    if (m == kUnknown) {
      int best = 0, bestD = 1 << 30;
      for (std::size_t i = 0; i < colors_.size(); ++i) {
        const int d = Distance2(c, colors_[i]);
        // The strict comparison leaves ties to the lowest index, so fixed and exact colours,
        // listed first by PlanPalette, win over adaptive ones.
        if (d < bestD) {
          bestD = d;
          best = static_cast<int>(i);
        }
      }
      m = static_cast<std::uint16_t>(best);
    }
    return m;
  }
  const std::vector<Color>& colors() const { return colors_; }

 private:
  static constexpr std::uint16_t kUnknown = 0xFFFF;
  std::vector<Color> colors_;
  std::vector<std::uint16_t> memo_;
};

// A picture in colours (not yet indices): exact and key pixels as they are, free pixels
// dithered onto the finder's colours with error diffusion along a serpentine path.
std::vector<Color> Dither(const Art& art, NearestFinder& finder) {
  std::vector<Color> out(art.pixels.size());
  // Two rows of error cells, chosen by the lowest bit of the row number, with a spare cell at
  // either end and three channels per cell.
  std::vector<float> err(static_cast<std::size_t>(art.width + 2) * 2 * 3, 0.0f);
  auto cell = [&](int row, int x) {
    return &err[(static_cast<std::size_t>(row & 1) * (art.width + 2) + x + 1) * 3];
  };
  constexpr float kStrength = 0.85f;  // a little less than full diffusion: fewer worms
  for (int y = 0; y < art.height; ++y) {
    // Row y + 1 reuses the cells of row y - 1, so the old errors must go before new ones are
    // spread there.
    float* next = cell(y + 1, -1);
    std::fill(next, next + (art.width + 2) * 3, 0.0f);
    const bool forward = (y & 1) == 0;
    for (int k = 0; k < art.width; ++k) {
      const int x = forward ? k : art.width - 1 - k;
      const std::size_t i = static_cast<std::size_t>(y) * art.width + x;
      if (art.roles[i] != Role::kFree) {
        out[i] = art.pixels[i];
        continue;
      }
      float* e = cell(y, x);
      const float want[3] = {art.pixels[i].r + e[0], art.pixels[i].g + e[1],
                             art.pixels[i].b + e[2]};
      auto q = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      const Color chosen = finder.colors()[finder.Find(Color{q(want[0]), q(want[1]), q(want[2])})];
      out[i] = chosen;
      // Measured from the unclamped value; only the search is clamped. Wanting 130 and getting 120
      // leaves 8.5, of which about 3.72 goes ahead, 2.66 straight down, 1.59 down and back, and
      // 0.53 down and ahead.
      const float d[3] = {(want[0] - chosen.r) * kStrength, (want[1] - chosen.g) * kStrength,
                          (want[2] - chosen.b) * kStrength};
      const int ahead = forward ? 1 : -1;
      auto spread = [&](int row, int nx, float share) {
        // The row test must come before the role look-up, which would otherwise read past the end
        // on the last row. A share that falls outside or on a prescribed pixel is dropped, not
        // given to the other neighbours.
        if (nx < 0 || nx >= art.width || row >= art.height) return;
        if (art.roles[static_cast<std::size_t>(row) * art.width + nx] != Role::kFree) return;
        float* t = cell(row, nx);
        for (int c = 0; c < 3; ++c) t[c] += d[c] * share;
      };
      spread(y, x + ahead, 7.0f / 16);
      spread(y + 1, x - ahead, 3.0f / 16);
      spread(y + 1, x, 5.0f / 16);
      spread(y + 1, x + ahead, 1.0f / 16);
    }
  }
  return out;
}

bool Listed(const std::vector<Color>& list, Color c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

PalettePlan PlanPalette(const std::vector<Art>& arts, const PlanSettings& settings) {
  std::vector<Color> fixed;
  for (int i = 0; i < 256; ++i) {
    if (IsStandardIndex(i)) fixed.push_back(DisplayColor(i));
  }
  auto isFixed = [&](Color c) { return Listed(fixed, c); };

  // Exact colours: every one must be in the table as it stands.
  std::vector<Color> exact;
  for (const Art& art : arts) {
    for (std::size_t i = 0; i < art.pixels.size(); ++i) {
      if (art.roles[i] != Role::kFree && !isFixed(art.pixels[i]) && !Listed(exact, art.pixels[i])) {
        exact.push_back(art.pixels[i]);
      }
    }
  }
  const int budget = settings.newColors - static_cast<int>(exact.size());
  if (budget <= 0) throw std::runtime_error("the exact colours alone fill the palette");

  const std::vector<Sample> samples = CollectSamples(arts, settings.weights);
  // Asks for ten centres too many, as rounding, the clean step and disuse can cost some: a surplus
  // is dropped later, a shortage throws. If 30 of 213 colours are exact, 183 remain and 193 are
  // requested.
  std::vector<Centre> centres = ChooseCentres(samples, budget + 10);

  // Keep clear of the colours whose nearest neighbours are prescribed, and of the exact ones.
  auto clean = [&](const std::vector<Color>& colors) {
    std::vector<Color> kept;
    for (Color c : colors) {
      bool ok = !Listed(settings.notForFreePixels, c) && !Listed(kept, c);
      for (const auto& clear : settings.clearances) {
        // The limit itself is still too close: at 900, a colour 30 off in one channel is refused.
        // The digit background lies 468 from fuchsia, so a nearer palette colour would capture it
        // on the display.
        if (Distance2(c, clear.color) <= clear.squaredDistance) ok = false;
      }
      if (ok) kept.push_back(c);
    }
    return kept;
  };

  std::vector<Color> adaptive;
  adaptive.reserve(centres.size());
  for (const Centre& c : centres) adaptive.push_back(c.Rounded());

  for (;;) {
    std::vector<Color> candidates;
    for (Color c : fixed) {
      if (!Listed(settings.notForFreePixels, c)) candidates.push_back(c);
    }
    for (Color c : exact) {
      if (!Listed(settings.notForFreePixels, c) && !Listed(candidates, c)) candidates.push_back(c);
    }
    // Fixed and exact colours sit below this index and cannot be dropped; the search for the
    // weakest starts here.
    const std::size_t firstAdaptive = candidates.size();
    for (Color c : clean(adaptive)) {
      if (!Listed(candidates, c)) candidates.push_back(c);
    }
    NearestFinder finder(candidates);
    std::vector<std::vector<Color>> dithered;
    std::map<std::uint32_t, long> use;
    for (const Art& art : arts) {
      dithered.push_back(Dither(art, finder));
      for (Color c : dithered.back()) ++use[Key(c)];
    }
    int newCount = 0;
    for (const auto& [k, n] : use) {
      if (!isFixed(Color{std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)})) ++newCount;
    }
    if (newCount > settings.newColors) {
      // Drop the adaptive colour that serves the fewest pixels and map again.
      std::size_t weakest = candidates.size();
      long fewest = 1L << 60;
      for (std::size_t i = firstAdaptive; i < candidates.size(); ++i) {
        const auto found = use.find(Key(candidates[i]));
        const long n = found == use.end() ? 0 : found->second;
        // A colour without pixels is not part of newCount, so removing it would not bring the
        // count down.
        if (n > 0 && n < fewest) {
          fewest = n;
          weakest = i;
        }
      }
      if (weakest == candidates.size()) {
        throw std::runtime_error("the exact and fixed colours alone exceed the palette");
      }
      // Each retry shortens adaptive by one, so the loop ends. All pictures are dithered anew,
      // because a changed candidate also changes the errors passed on.
      adaptive.erase(std::find(adaptive.begin(), adaptive.end(), candidates[weakest]));
      continue;
    }
    // Dropping one colour can put others out of use as well: a fall from 214 to 212 ends here.
    if (newCount < settings.newColors) {
      throw std::runtime_error("the pictures use " + std::to_string(newCount) +
                               " new colours, not " + std::to_string(settings.newColors));
    }

    // Place the colours in arrival order.
    PalettePlan plan;
    for (int i = 0; i < 256; ++i) plan.table[i] = IsStandardIndex(i) ? DisplayColor(i) : Color{};
    std::map<std::uint32_t, int> indexOf;
    for (int i = 0; i < 256; ++i) {
      if (IsStandardIndex(i) && !indexOf.count(Key(plan.table[i]))) indexOf[Key(plan.table[i])] = i;
    }
    // New colours fill the table upwards from 8, so 213 of them end at 220. Standard entries are
    // not skipped, so newColors must let the run end before the next one.
    int next = 8;
    for (std::size_t a = 0; a < arts.size(); ++a) {
      std::vector<Color> arriving;
      for (Color c : dithered[a]) {
        if (!indexOf.count(Key(c)) && !Listed(arriving, c)) arriving.push_back(c);
      }
      std::stable_sort(arriving.begin(), arriving.end(), [&](Color x, Color y) {
        auto rank = [&](Color c) {
          // A colour missing from leading gets rank leading.size(), behind the listed ones: with
          // two leading colours the ranks are 0, 1 and 2 for the rest. This acts within one
          // picture, so they land on 8 and 9 only if no earlier picture brought a new colour.
          const auto at = std::find(settings.leading.begin(), settings.leading.end(), c);
          return static_cast<int>(at - settings.leading.begin());
        };
        if (rank(x) != rank(y)) return rank(x) < rank(y);
        // A rough brightness, dark first: {95, 67, 14} gives 285 + 402 + 14 = 701 and precedes
        // {202, 119, 15} with 1335. Key settles equal sums, so pixel positions do not affect the
        // order.
        const int lx = x.r * 3 + x.g * 6 + x.b, ly = y.r * 3 + y.g * 6 + y.b;
        return lx != ly ? lx < ly : Key(x) < Key(y);
      });
      for (Color c : arriving) {
        plan.table[next] = c;
        indexOf[Key(c)] = next++;
      }
    }
    // Needs the numbering above to be complete: each dithered colour then has its entry, and
    // indexOf[...] finds it instead of inserting a 0.
    for (std::size_t a = 0; a < arts.size(); ++a) {
      IndexedPicture picture{arts[a].name, arts[a].width, arts[a].height, {}};
      picture.pixels.reserve(dithered[a].size());
      for (Color c : dithered[a])
        picture.pixels.push_back(static_cast<std::uint8_t>(indexOf[Key(c)]));
      plan.pictures.push_back(std::move(picture));
    }
    return plan;
  }
}

}  // namespace tornello::artwork
