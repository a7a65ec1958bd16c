/*
 * Load reads the anchor points, then the puffs, then the shade range (second element first) and
 * six shades. Each point and puff position goes through Place. Each puff is read relative to the
 * already-placed points and then folded into extents by Reach. A missing file still stores the
 * scale and angle.
 */
#include "DynamicSky/CloudModel.h"

#include "DynamicSky/CloudFile.h"

#include <algorithm>
#include <cmath>

// Scales first, then turns about Z. For example (1,0,0) with scale 2 and angle π/2 becomes
// (0,2,0).
D3DXVECTOR3 CloudModel::Place(const D3DXVECTOR3& point) const {
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    const D3DXVECTOR3 scaled = point * scale;
    D3DXVECTOR3 placed;
    D3DXVec3TransformCoord(&placed, &scaled, &turn);
    return placed;
}

void CloudModel::Load(const std::string& fileName, float modelScale, float modelAngle) {
    scale = modelScale;
    angle = modelAngle;
    CloudFile file;
    if (!file.Load(fileName))
        return;
    // NextCount never returns below 0, so this size cannot be negative, and it is bounded by the
    // lines left.
    std::vector<D3DXVECTOR3> points(static_cast<size_t>(file.NextCount()));
    for (D3DXVECTOR3& point : points)
        point = Place(file.NextVector());
    const int puffCount = file.NextCount();
    for (int i = 0; i < puffCount; ++i) {
        puffs.push_back(ReadPuff(file, points));
        Reach(puffs.back());
    }
    shadeRange[1] = file.NextReal();
    shadeRange[0] = file.NextReal();
    for (float& shade : shades)
        shade = file.NextReal();
}

CloudPuff CloudModel::ReadPuff(CloudFile& file, const std::vector<D3DXVECTOR3>& points) const {
    CloudPuff puff;
    puff.position = Place(file.NextVector());
    // Two ints and a real that drive nothing.
    file.SkipLines(2);
    const int point = file.NextInt();
    // An anchor that is not among the points gives the puff no direction.
    if (point >= 0 && static_cast<size_t>(point) < points.size()) {
        const D3DXVECTOR3 away = puff.position - points[static_cast<size_t>(point)];
        D3DXVec3Normalize(&puff.direction, &away);
    }
    const std::vector<float> sizes = file.NextReals(2);
    puff.size1 = sizes[0] * scale;
    puff.size2 = sizes[1] * scale;
    return puff;
}

void CloudModel::Reach(const CloudPuff& puff) {
    // r is the diagonal of the two sizes. For example, sizes 3 and 4 give r = 5. A puff at z = -2
    // then raises extents[0] to at least 3.5, and extents[1] to at least |x|+5, |y|+5 and 7.
    const float r = std::sqrt(puff.size1 * puff.size1 + puff.size2 * puff.size2);
    const D3DXVECTOR3& p = puff.position;
    extents[0] = std::max(extents[0], (std::fabs(p.z) + r) * 0.5f);
    extents[1] = std::max({extents[1], std::fabs(p.x) + r, std::fabs(p.y) + r, std::fabs(p.z) + r});
}
