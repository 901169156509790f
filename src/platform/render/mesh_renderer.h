#pragma once
// Draws a mesh with a material at its object's world transform. Backend-independent: the headless
// backend ignores it, the windowed one draws it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::string material_path)
        : material(std::move(material_path)), mesh_(std::move(mesh)) {}

    // Resource path of the material (the paint of a body is changed by changing this).
    std::string material;
    // Off for what only receives shadows (the road, the ground).
    bool casts_shadows = true;

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<const Mesh> mesh) {
        mesh_ = std::move(mesh);
        ++revision_;
    }
    // Call after changing a mesh in place (the GPU copy follows the revision).
    void mesh_changed() { ++revision_; }
    std::uint64_t revision() const { return revision_; }

  private:
    std::shared_ptr<const Mesh> mesh_;
    std::uint64_t revision_ = 0;
};

}  // namespace platform
