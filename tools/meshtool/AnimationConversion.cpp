/*
 * Turns a sequence of OBJ frames into one vertex-animation MeshFile. BuildAnimationFile checks its
 * input and converts the frame time. It then builds one node per group of the first frame through
 * BuildNode, which finds that group by name in every frame, appends it as a frame and boxes all
 * frames with AddFramesBox.
 */
#include "meshtool/AnimationConversion.h"

#include "meshtool/MeshConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Units per second of the stored frame time, so a frame of 1/30 s is stored as 80.
constexpr float kFrameTimeUnits = 2400.0f;

const ObjGroup* FindGroup(const std::vector<ObjGroup>& groups, const std::string& name) {
    const auto found = std::find_if(groups.begin(), groups.end(),
                                    [&name](const ObjGroup& group) { return group.name == name; });
    return found == groups.end() ? nullptr : &*found;
}

// The box around the node's vertices in every frame, as a box shape: the
// part box that shots and blows test, whatever pose the node is in. A node
// without vertices gets none.
void AddFramesBox(MeshFileNode& node) {
    bool any = false;
    D3DXVECTOR3 low, high;
    for (const MeshFrame& frame : node.frames) {
        for (const MeshVertex& v : frame.vertices) {
            const D3DXVECTOR3 p(v.x, v.y, v.z);
            // any marks the first vertex, which seeds both corners; every later vertex can only
            // widen them.
            low = any ? D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
            high = any ? D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
            any = true;
        }
    }
    if (any)
        node.shapes.push_back(BoxShape({(low + high) / 2.0f, (high - low) / 2.0f}));
}

// The node of that name with its frames, or false with `error` naming the
// frame that lacks it.
bool BuildNode(const std::vector<std::vector<ObjGroup>>& frames, const std::string& name, float frameTime,
               MeshFileNode& node, std::string& error) {
    node.name = name;
    node.frameTime = frameTime;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const ObjGroup* group = FindGroup(frames[k], name);
        if (!group) {
            // Frames are counted from 1 in play order in the message.
            error = "frame " + std::to_string(k + 1) + " has no group " + name;
            return false;
        }
        node.frames.push_back({group->vertices, group->indices});
    }
    AddFramesBox(node);
    return true;
}

} // namespace

bool BuildAnimationFile(const std::vector<std::vector<ObjGroup>>& frames, float frameSeconds, MeshFile& file,
                        std::string& error) {
    if (frames.empty() || frames.front().empty()) {
        error = "no frame to animate";
        return false;
    }
    if (!std::isfinite(frameSeconds) || frameSeconds <= 0) {
        error = "the frame time must be a positive number of seconds";
        return false;
    }
    // For frameSeconds 0.05, this gives 120.
    const float frameTime = frameSeconds * kFrameTimeUnits;
    // The file is cleared so that a reused one keeps no earlier nodes; a later failure leaves it
    // with no roots.
    file = MeshFile();
    file.format = EMeshFileFormat::Animation;
    MeshFileNode root;
    if (!BuildNode(frames, frames.front().front().name, frameTime, root, error))
        return false;
    // Only the first frame's group names make nodes; groups found only in later frames are
    // ignored.
    for (std::size_t g = 1; g < frames.front().size(); ++g) {
        MeshFileNode child;
        if (!BuildNode(frames, frames.front()[g].name, frameTime, child, error))
            return false;
        root.children.push_back(std::move(child));
    }
    file.roots.push_back(std::move(root));
    return true;
}
