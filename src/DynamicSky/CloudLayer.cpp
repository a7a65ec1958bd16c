/*
 * Reads the group's offset, skips four lines, then reads a clamped count of clouds. Each cloud
 * takes a name, a base position, a scale, an angle and one more real, and loads its own model
 * file. SetFade pushes the fade direction and dirty flags to every cloud. PlaceModels recomputes
 * positions after the offset changes.
 */
#include "DynamicSky/CloudLayer.h"

#include "DynamicSky/CloudFile.h"

void CloudLayer::Load(const std::string& fileName) {
    CloudFile file;
    if (!file.Load(fileName))
        return;
    offset = file.NextVector();
    // A real, an int, a vector and a real that drive nothing.
    file.SkipLines(4);
    const int count = file.NextCount();
    for (int i = 0; i < count; ++i) {
        const std::string modelFile = file.NextName();
        const D3DXVECTOR3 basePosition = file.NextVector();
        const float scale = file.NextReal();
        const float angle = file.NextReal();
        auto model = std::make_unique<CloudModel>();
        model->Load(modelFile, scale, angle);
        model->basePosition = basePosition;
        // The position is fixed at load time from the current offset; later offset changes take
        // effect only through PlaceModels.
        model->position = basePosition + offset;
        // The fifth real of each cloud is read only after the model file has loaded, so it is that
        // cloud's last line in the layer file.
        models.emplace_back(std::move(model), file.NextReal());
    }
}

void CloudLayer::SetFade(bool fadeIn, bool reset) {
    fadingIn = fadeIn;
    fadingOut = !fadeIn;
    for (const auto& [model, kept] : models) {
        model->fadingIn = fadeIn;
        model->fadingOut = !fadeIn;
        if (reset) {
            model->alpha = fadeIn ? 255.0f : 0.0f;
            model->targetAlpha = fadeIn ? 0.0f : 255.0f;
        }
        model->dirty = true;
        model->dirty2 = true;
    }
}

void CloudLayer::PlaceModels() {
    for (const auto& [model, kept] : models)
        model->position = model->basePosition + offset;
}
