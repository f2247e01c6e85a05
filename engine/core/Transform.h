#pragma once
// Affine 3D transform (rotation as Euler degrees, applied z, then x, then y).
#include "engine/core/Math.h"

namespace cb {

struct Mat4 {
    // Column-major 3x4 affine part; the last row is (0 0 0 1).
    float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    static Mat4 TRS(Vec3 t, Vec3 eulerDeg, Vec3 s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const {
        return {m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
                m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
    }
    Vec3 MultiplyVector(Vec3 p) const {
        return {m[0] * p.x + m[3] * p.y + m[6] * p.z, m[1] * p.x + m[4] * p.y + m[7] * p.z,
                m[2] * p.x + m[5] * p.y + m[8] * p.z};
    }
    Vec3 Translation() const { return {m[9], m[10], m[11]}; }
    Mat4 Inverse() const;
};

}  // namespace cb
