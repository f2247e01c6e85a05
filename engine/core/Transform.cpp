/*
 * Builds, chains and inverts affine matrices stored as three basis columns followed by the
 * translation, so element (row, column) is m[column * 3 + row].
 */
#include "engine/core/Transform.h"

namespace cb {

Mat4 Mat4::TRS(Vec3 t, Vec3 e, Vec3 s) {
    float cx = std::cos(e.x * kDeg2Rad), sx = std::sin(e.x * kDeg2Rad);
    float cy = std::cos(e.y * kDeg2Rad), sy = std::sin(e.y * kDeg2Rad);
    float cz = std::cos(e.z * kDeg2Rad), sz = std::sin(e.z * kDeg2Rad);
    // R = Ry * Rx * Rz
    float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    Mat4 r;
    // Each column takes its own factor, so scaling acts on a point before rotation. With e = (0,
    // 0, 90) and s = (2, 1, 1) the x column becomes about (0, 2, 0).
    r.m[0] = r00 * s.x;
    r.m[1] = r10 * s.x;
    r.m[2] = r20 * s.x;
    r.m[3] = r01 * s.y;
    r.m[4] = r11 * s.y;
    r.m[5] = r21 * s.y;
    r.m[6] = r02 * s.z;
    r.m[7] = r12 * s.z;
    r.m[8] = r22 * s.z;
    r.m[9] = t.x;
    r.m[10] = t.y;
    r.m[11] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 3; ++row) {
            float v = m[row] * o.m[c * 3] + m[3 + row] * o.m[c * 3 + 1] + m[6 + row] * o.m[c * 3 + 2];
            // Only the translation column has a 1 in the unstored last row, so only it picks up
            // this matrix's offset. The product applies o first: scale 2 with offset 5, times
            // offset 1, gives 2 * 1 + 5 = 7.
            if (c == 3) v += m[9 + row];
            r.m[c * 3 + row] = v;
        }
    }
    return r;
}

Mat4 Mat4::Inverse() const {
    float a = m[0], b = m[3], c = m[6], d = m[1], e = m[4], f = m[7], g = m[2], h = m[5], i = m[8];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 r;
    // A matrix flattened by a zero scale has no inverse; r is returned as the identity it starts
    // as.
    if (std::fabs(det) < 1e-20f) return r;
    float inv = 1.0f / det;
    float i00 = A * inv, i01 = -(b * i - c * h) * inv, i02 = (b * f - c * e) * inv;
    float i10 = B * inv, i11 = (a * i - c * g) * inv, i12 = -(a * f - c * d) * inv;
    float i20 = C * inv, i21 = -(a * h - b * g) * inv, i22 = (a * e - b * d) * inv;
    r.m[0] = i00;
    r.m[3] = i01;
    r.m[6] = i02;
    r.m[1] = i10;
    r.m[4] = i11;
    r.m[7] = i12;
    r.m[2] = i20;
    r.m[5] = i21;
    r.m[8] = i22;
    Vec3 t = Translation();
    // The new offset is the old one put through the inverted 3x3 part and negated: scale 2 with
    // offset 3 gives -(0.5 * 3) = -1.5.
    r.m[9] = -(i00 * t.x + i01 * t.y + i02 * t.z);
    r.m[10] = -(i10 * t.x + i11 * t.y + i12 * t.z);
    r.m[11] = -(i20 * t.x + i21 * t.y + i22 * t.z);
    return r;
}

}  // namespace cb
