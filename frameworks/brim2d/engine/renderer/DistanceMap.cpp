/*
 * Turns coverage into a signed distance field by running one transform twice, on the bordered
 * image for distances outside the shape and on its inverse for those inside. DistanceTransform
 * seeds each pixel from its own coverage, then its sweeps hand the nearest edge pixel from
 * neighbour to neighbour. The second run overwrites the levels in place, so the first result must
 * be taken before the inversion. The two results are subtracted and scaled to bytes.
 */
#include "renderer/DistanceMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brim {

namespace {

constexpr double kSqrt2 = 1.4142136;
// Stands for "no edge known yet". distanceThrough returns the same value, so a neighbour that
// knows no edge can never count as an improvement.
constexpr double kFar = 1000000.0;
/** An improvement smaller than this does not count as a change. */
constexpr double kEpsilon = 1e-3;

/** Unit gradient of the coverage at edge pixels (0 < level < 1), from a Sobel-like 3 x 3 stencil. */
void computeGradient(const std::vector<double>& image, int w, int h, std::vector<double>& gx, std::vector<double>& gy)
{
    // The outermost pixels are skipped because the stencil reads all 8 neighbours; their gradient
    // stays 0, which edgeDistance treats as an axis-aligned edge.
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int k = y * w + x;
            if (image[k] <= 0.0 || image[k] >= 1.0) {
                continue;
            }
            gx[k] = -image[k - w - 1] - kSqrt2 * image[k - 1] - image[k + w - 1] + image[k - w + 1] +
                    kSqrt2 * image[k + 1] + image[k + w + 1];
            gy[k] = -image[k - w - 1] - kSqrt2 * image[k - w] - image[k - w + 1] + image[k + w - 1] +
                    kSqrt2 * image[k + w] + image[k + w + 1];
            const double length = gx[k] * gx[k] + gy[k] * gy[k];
            if (length > 0.0) {
                const double inverse = 1.0 / std::sqrt(length);
                gx[k] *= inverse;
                gy[k] *= inverse;
            }
        }
    }
}

/** Distance from a pixel's centre to the edge through it, for coverage a and edge direction (gx, gy). */
double edgeDistance(double gx, double gy, double a)
{
    // An upright or level edge: coverage 0.75 gives -0.25, the centre lying a quarter pixel inside
    // the shape.
    if (gx == 0.0 || gy == 0.0) {
        return 0.5 - a;
    }
    const double length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy) {
        std::swap(gx, gy);
    }
    // Below a1 the edge cuts off just one corner of the pixel, above 1 - a1 all but one; between
    // them the distance is linear in the coverage. At 45 degrees a1 is 0.5, so the linear band
    // vanishes and coverage 0.5 gives 0.
    const double a1 = 0.5 * gy / gx;
    if (a < a1) {
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    }
    if (a < 1.0 - a1) {
        return (0.5 - a) * gx;
    }
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

class DistanceTransform {
public:
    DistanceTransform(const std::vector<double>& image, int w, int h)
        : _image(image), _w(w), _h(h), _gx(image.size()), _gy(image.size()), _dx(image.size()),
          _dy(image.size()), _dist(image.size())
    {
        // The gradients must exist before the loop, which reads them for partly covered pixels.
        // Fully covered pixels keep distance 0.
        computeGradient(_image, w, h, _gx, _gy);
        for (size_t i = 0; i < image.size(); ++i) {
            if (image[i] <= 0.0) {
                _dist[i] = kFar;
            } else if (image[i] < 1.0) {
                _dist[i] = edgeDistance(_gx[i], _gy[i], image[i]);
            }
        }
    }

    /** Sweeps down and up, passing nearest edges to the 8 neighbours, until nothing improves. */
    const std::vector<double>& run()
    {
        bool changed = true;
        // This ends because every accepted change lowers a distance by more than kEpsilon. Values
        // written earlier in a sweep are read later in it, so one pass can carry an edge across
        // the whole image.
        while (changed) {
            changed = false;
            for (int y = 1; y < _h; ++y) {
                for (int x = 0; x < _w; ++x) {
                    changed |= relax(x, y, {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
                }
                for (int x = _w - 2; x >= 0; --x) {
                    changed |= relax(x, y, {{1, 0}});
                }
            }
            for (int y = _h - 2; y >= 0; --y) {
                for (int x = _w - 1; x >= 0; --x) {
                    changed |= relax(x, y, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}});
                }
                for (int x = 1; x < _w; ++x) {
                    changed |= relax(x, y, {{-1, 0}});
                }
            }
        }
        return _dist;
    }

private:
    struct Step {
        int x;
        int y;
    };

    /** Distance from pixel i to the edge pixel closest to the neighbour c, which lies at (dx, dy) from it. */
    double distanceThrough(int c, int dx, int dy) const
    {
        const int closest = c - _dx[c] - _dy[c] * _w;
        const double a = std::clamp(_image[closest], 0.0, 1.0);
        if (a == 0.0) {
            return kFar;
        }
        // (vx, vy) runs from the edge pixel to pixel i, and its direction serves as the edge
        // normal. Next to a fully covered pixel it is (1, 0): length 1 plus edge -0.5 puts the
        // border 0.5 away.
        const int vx = _dx[c] + dx;
        const int vy = _dy[c] + dy;
        const double length = std::sqrt(static_cast<double>(vx * vx + vy * vy));
        const double edge = length == 0.0 ? edgeDistance(_gx[closest], _gy[closest], a)
                                          : edgeDistance(vx, vy, a);
        return length + edge;
    }

    bool relax(int x, int y, std::initializer_list<Step> neighbours)
    {
        const int i = y * _w + x;
        // Pixels at or inside the edge are final; only those outside it take distances from
        // neighbours.
        if (_dist[i] <= 0.0) {
            return false;
        }
        bool changed = false;
        for (const Step& n : neighbours) {
            const int nx = x + n.x;
            const int ny = y + n.y;
            if (nx < 0 || nx >= _w || ny < 0 || ny >= _h) {
                continue;
            }
            const int c = ny * _w + nx;
            const double candidate = distanceThrough(c, -n.x, -n.y);
            if (candidate < _dist[i] - kEpsilon) {
                // The offset and the distance change together, since neighbours find the edge
                // pixel through the offset. Taking it from the left neighbour (n.x = -1) adds 1 to
                // _dx.
                _dx[i] = _dx[c] - n.x;
                _dy[i] = _dy[c] - n.y;
                _dist[i] = candidate;
                changed = true;
            }
        }
        return changed;
    }

    // A reference, so the caller's image must outlive the transform and stay unchanged during run.
    const std::vector<double>& _image;
    int _w;
    int _h;
    std::vector<double> _gx;
    std::vector<double> _gy;
    // With _dy, the offset from the nearest edge pixel to this one; 0, 0 means the pixel itself.
    std::vector<int> _dx;
    std::vector<int> _dy;
    std::vector<double> _dist;
};

std::vector<double> clampedDistances(const std::vector<double>& image, int w, int h)
{
    // run returns a reference into the temporary transform, so the result has to be copied here.
    // Clamping then drops the negative distances of edge pixels more than half covered, which the
    // opposite run measures instead.
    std::vector<double> distances = DistanceTransform(image, w, h).run();
    for (double& d : distances) {
        d = std::max(d, 0.0);
    }
    return distances;
}

}  // namespace

std::unique_ptr<unsigned char[]> distanceMap(const unsigned char* coverage, int width, int height, int spread)
{
    const int w = width + 2 * spread;
    const int h = height + 2 * spread;
    const size_t count = static_cast<size_t>(w) * h;
    std::vector<double> levels(count, 0.0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            levels[static_cast<size_t>(row + spread) * w + column + spread] =
                coverage[static_cast<size_t>(row) * width + column] / 255.0;
        }
    }
    const std::vector<double> outside = clampedDistances(levels, w, h);
    for (double& level : levels) {
        level = 1.0 - level;
    }
    const std::vector<double> inside = clampedDistances(levels, w, h);

    std::unique_ptr<unsigned char[]> map(new unsigned char[count]);
    for (size_t i = 0; i < count; ++i) {
        // Two pixels outside gives 128 - 32 = 96, three inside 128 + 48 = 176. From 8 pixels
        // outside the value stays at 0, and just under 8 inside it reaches 255.
        const double value = 128.0 - (outside[i] - inside[i]) * 16.0;
        map[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return map;
}

}  // namespace brim
