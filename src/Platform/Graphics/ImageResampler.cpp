#include "Platform/Graphics/ImageResampler.h"

#include "Platform/Graphics/EffectTypes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct Tap {
    UINT index;
    float weight;
};

// For each target texel along one axis, the source texels it is made of
// and their weights (summing to 1).
std::vector<std::vector<Tap>> AxisTaps(UINT from, UINT to, PlatResampleFilter filter) {
    const float scale = float(from) / float(to);
    const float reach = filter == PlatResampleFilter::Box ? std::max(0.5f, scale / 2) : std::max(1.0f, scale);
    std::vector<std::vector<Tap>> taps(to);
    for (UINT target = 0; target < to; ++target) {
        const float centre = (float(target) + 0.5f) * scale - 0.5f;
        float total = 0;
        for (int i = int(std::ceil(centre - reach)); float(i) <= centre + reach; ++i) {
            const float distance = std::abs(float(i) - centre);
            const float weight = filter == PlatResampleFilter::Box ? (distance < reach ? 1.0f : 0.0f)
                                                                   : 1.0f - distance / reach;
            if (weight <= 0)
                continue;
            taps[target].push_back({static_cast<UINT>(std::clamp(i, 0, int(from) - 1)), weight});
            total += weight;
        }
        for (Tap& tap : taps[target])
            tap.weight /= total;
    }
    return taps;
}

// The four channels' running sums of one texel; each adds its terms in
// order from 0.
struct Sums {
    float channel[4];

    void Add(float weight, const float* values) {
        for (int i = 0; i < 4; ++i)
            channel[i] += weight * values[i];
    }
    void Store(float* out) const {
        for (int i = 0; i < 4; ++i)
            out[i] = channel[i];
    }
};

// A sum of non-negative terms rounded half away from zero, as std::lround
// does, and clamped to a channel byte. The fraction is exact below 2^23.
uint32_t ChannelByte(float sum) {
    const float whole = std::trunc(std::min(sum, 255.0f));
    return uint32_t(whole) + (sum < 255.0f && sum - whole >= 0.5f ? 1 : 0);
}

// The source rows filtered across, four floats per texel, kept only while
// the rows of the target being made still read them: a ring of as many rows
// as one target row reads at most, so the scratch stays small and is
// written before it is read (no zero-filled image of the whole picture).
class FilteredRows {
public:
    FilteredRows(const PlatPixels& picture, const std::vector<std::vector<Tap>>& acrossTaps,
                 const std::vector<std::vector<Tap>>& downTaps)
        : source(picture), across(acrossTaps), width(acrossTaps.size()), slots(RowsReadAtOnce(downTaps)),
          held(slots, ~0u), values(std::make_unique_for_overwrite<float[]>(slots * width * 4)),
          channels(std::make_unique_for_overwrite<float[]>(size_t(picture.width) * 4)) {}

    // Source row `row` filtered across.
    const float* Row(UINT row) {
        const size_t slot = row % slots;
        float* out = Slot(slot);
        if (held[slot] != row) {
            Filter(row, out);
            held[slot] = row;
        }
        return out;
    }

private:
    // The widest span of source rows one target row reads: rows that far
    // apart never share a slot.
    static size_t RowsReadAtOnce(const std::vector<std::vector<Tap>>& downTaps) {
        size_t widest = 1;
        for (const std::vector<Tap>& taps : downTaps) {
            const auto [low, high] = std::minmax_element(
                taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.index < b.index; });
            if (low != taps.end())
                widest = std::max(widest, size_t(high->index - low->index) + 1);
        }
        return widest;
    }

    float* Slot(size_t slot) { return values.get() + slot * width * 4; }

    void Filter(UINT row, float* out) {
        const uint32_t* texels = source.texels.data() + size_t(row) * source.width;
        for (UINT x = 0; x < source.width; ++x) {
            float* texel = &channels[size_t(x) * 4];
            texel[0] = float(texels[x] & 0xFF);
            texel[1] = float((texels[x] >> 8) & 0xFF);
            texel[2] = float((texels[x] >> 16) & 0xFF);
            texel[3] = float(texels[x] >> 24);
        }
        for (size_t x = 0; x < width; ++x) {
            Sums sums{};
            for (const Tap& tap : across[x])
                sums.Add(tap.weight, &channels[size_t(tap.index) * 4]);
            sums.Store(out + x * 4);
        }
    }

    const PlatPixels& source;
    const std::vector<std::vector<Tap>>& across;
    size_t width;
    size_t slots;
    std::vector<UINT> held;
    std::unique_ptr<float[]> values;
    // One source row as four floats per texel.
    std::unique_ptr<float[]> channels;
};

} // namespace

PlatPixels PlatResample(const PlatPixels& source, UINT width, UINT height, PlatResampleFilter filter) {
    if (source.width == width && source.height == height)
        return source;
    const auto across = AxisTaps(source.width, width, filter);
    const auto down = AxisTaps(source.height, height, filter);
    FilteredRows rows(source, across, down);

    // Across first, then down; each sum adds its taps in order from 0, so
    // the result does not depend on how the rows are kept.
    PlatPixels target;
    target.width = width;
    target.height = height;
    target.texels.reserve(size_t(width) * height);
    std::vector<const float*> tapRows;
    for (UINT y = 0; y < height; ++y) {
        tapRows.clear();
        for (const Tap& tap : down[y])
            tapRows.push_back(rows.Row(tap.index));
        for (UINT x = 0; x < width; ++x) {
            Sums sums{};
            for (size_t i = 0; i < tapRows.size(); ++i)
                sums.Add(down[y][i].weight, tapRows[i] + size_t(x) * 4);
            uint32_t texel = 0;
            for (int channel = 0; channel < 4; ++channel)
                texel |= ChannelByte(sums.channel[channel]) << (8 * channel);
            target.texels.push_back(texel);
        }
    }
    return target;
}

PlatResampleFilter PlatResampleFilterFor(DWORD d3dxFilter) {
    return d3dxFilter != D3DX_DEFAULT && (d3dxFilter & 0xFF) == D3DX_FILTER_BOX
               ? PlatResampleFilter::Box
               : PlatResampleFilter::Triangle;
}
