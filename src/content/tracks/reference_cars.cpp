#include "content/tracks/reference_cars.h"

#include <stdexcept>

namespace content {
namespace {

struct ClassRow {
    const char* car_class;
    const char* model;
    int top_kmh[4];    // per power stage
    float key1[4][4];  // key-1 position per power stage and acceleration stage
    float key2[4];     // cut-off position per power stage
    float drive_force;
    float mass;
    float grip;
    float downforce;
};

// Cars "001" and "004" carry their catalogue keys; the other classes follow the same shape (top
// speed over cut-off position constant per car, peak moving later with the acceleration stage).
const ClassRow rows[] = {
    {"D1",
     "ChevroletCobaltSS-V",
     {160, 190, 210, 230},
     {{0.7512197f, 1.499892f, 1.994094f, 3.133681f},
      {0.7656791f, 1.733356f, 2.644093f, 2.776092f},
      {1.294575f, 2.084278f, 3.00481f, 3.959217f},
      {1.498386f, 2.503269f, 3.492283f, 4.454868f}},
     {3.186439f, 3.783118f, 4.18595f, 4.569589f},
     4300.0f,
     1300.0f,
     1.22f,
     0.8f},
    {"D2",
     "DodgeCharger-V",
     {160, 190, 210, 230},
     {{1.23321f, 2.160578f, 2.978266f, 4.189875f},
      {1.517939f, 2.490625f, 3.500025f, 5.212915f},
      {1.997126f, 2.994959f, 3.959742f, 4.692957f},
      {2.471155f, 3.496393f, 4.35882f, 5.118708f}},
     {3.62651f, 4.307845f, 4.763167f, 5.210616f},
     4500.0f,
     1420.0f,
     1.22f,
     0.8f},
    {"C1",
     "BmwM3-V",
     {190, 210, 230, 260},
     {{1.2f, 2.1f, 3.0f, 3.9f}, {1.4f, 2.4f, 3.3f, 4.3f}, {1.6f, 2.7f, 3.7f, 4.8f}, {1.8f, 3.1f, 4.3f, 5.4f}},
     {4.222f, 4.667f, 5.111f, 5.778f},
     5600.0f,
     1450.0f,
     1.28f,
     1.0f},
    {"C2",
     "ChevroletCorvetteC7-V",
     {220, 250, 280, 310},
     {{1.4f, 2.5f, 3.5f, 4.5f}, {1.6f, 2.8f, 4.0f, 5.2f}, {1.8f, 3.2f, 4.5f, 5.9f}, {2.0f, 3.6f, 5.1f, 6.6f}},
     {4.889f, 5.556f, 6.222f, 6.889f},
     6300.0f,
     1480.0f,
     1.3f,
     1.1f},
    {"B1",
     "Porsche911GT3RS-V",
     {250, 280, 310, 340},
     {{1.6f, 2.9f, 4.0f, 5.2f}, {1.8f, 3.2f, 4.5f, 5.8f}, {2.0f, 3.6f, 5.0f, 6.5f}, {2.2f, 3.9f, 5.5f, 7.2f}},
     {5.556f, 6.222f, 6.889f, 7.556f},
     7000.0f,
     1420.0f,
     1.36f,
     1.3f},
    {"B2",
     "Ferrari468Italia-V",
     {300, 320, 350, 370},
     {{1.9f, 3.4f, 4.8f, 6.3f}, {2.0f, 3.6f, 5.1f, 6.7f}, {2.2f, 4.0f, 5.6f, 7.3f}, {2.3f, 4.2f, 5.9f, 7.7f}},
     {6.667f, 7.111f, 7.778f, 8.222f},
     8000.0f,
     1450.0f,
     1.4f,
     1.4f},
    {"A1",
     "LamborghiniAventador-V",
     {300, 320, 350, 370},
     {{1.9f, 3.4f, 4.8f, 6.3f}, {2.0f, 3.6f, 5.1f, 6.7f}, {2.2f, 4.0f, 5.6f, 7.3f}, {2.3f, 4.2f, 5.9f, 7.7f}},
     {6.667f, 7.111f, 7.778f, 8.222f},
     8600.0f,
     1500.0f,
     1.45f,
     1.6f},
    {"A2",
     "BugattiVeyron-V",
     {290, 340, 400, 430},
     {{2.502726f, 4.977224f, 5.99961f, 6.874793f},
      {2.502726f, 6.527018f, 7.523051f, 8.203043f},
      {2.502726f, 8.016275f, 8.967508f, 9.655313f},
      {2.502726f, 8.521997f, 9.539331f, 10.36288f}},
     {7.066735f, 8.27463f, 9.741732f, 10.46409f},
     9400.0f,
     1550.0f,
     1.48f,
     1.7f},
};

const float key1_values[4] = {0.88f, 1.0f, 1.05f, 1.1f};

}  // namespace

const std::vector<std::string>& car_classes() {
    static const std::vector<std::string> list{"D1", "D2", "C1", "C2", "B1", "B2", "A1", "A2"};
    return list;
}

ReferenceCar reference_car(const std::string& car_class, int power, int acceleration) {
    if (power < 0 || power > 3 || acceleration < 0 || acceleration > 3) {
        throw std::invalid_argument("reference car: stages run from 0 to 3");
    }
    for (const ClassRow& row : rows) {
        if (car_class != row.car_class) {
            continue;
        }
        ReferenceCar car;
        car.car_class = row.car_class;
        car.model = row.model;
        car.top_speed_kmh = row.top_kmh[power];
        const float cut = row.key2[power];
        car.curve = platform::TorqueCurve({{0.0f, 0.869695f},
                                           {row.key1[power][acceleration], key1_values[acceleration]},
                                           {cut, 0.1575068f}});
        car.spec = platform::make_vehicle_spec();
        car.spec.mass = row.mass;
        car.spec.grip = row.grip;
        car.spec.downforce = row.downforce;
        car.spec.drive_force = row.drive_force;
        // Gearing: the cut-off of every power stage lands on that stage's top speed.
        car.spec.kmh_per_krpm = static_cast<float>(row.top_kmh[0]) / row.key2[0];
        return car;
    }
    throw std::invalid_argument("reference car: no class \"" + car_class + "\"");
}

}  // namespace content
