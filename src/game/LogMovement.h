// How the two halves of a chopped log fly away: launch angle and force, initial spin and spin force.
#pragma once

namespace grove {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

// A value record: drawn once when a log is chopped and only read afterwards.
struct LogMovement {
    float moveAngle = 0.0f; // degrees
    float moveForce = 0.0f;
    Vector3 rotation;      // initial spin angles, degrees
    Vector3 rotationForce; // spin force per axis

    friend bool operator==(const LogMovement&, const LogMovement&) = default;
};

} // namespace grove
