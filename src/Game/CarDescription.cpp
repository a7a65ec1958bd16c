/*
 * Finds child elements under the root of a car's XML description and reads float keys from them,
 * each bounded to plus or minus kDescriptionLimit through ReadBoundedFloat.
 */
#include "Game/CarDescription.h"

#include "Core/XmlDocument.h"
#include "Game/PGameObject.h"

namespace {

constexpr float kDescriptionLimit = 10000.0f;

} // namespace

const TiXmlElement* DescriptionElement(const CPGameObject& car, const char* name) {
    const TiXmlElement* root = car.description.RootElement();
    // A description with no root element gives null instead of a lookup.
    return root ? root->FirstChildElement(name) : nullptr;
}

void ReadDescriptionKey(const TiXmlElement* element, const char* key, float& out) {
    ReadBoundedFloat(element, key, -kDescriptionLimit, kDescriptionLimit, out);
}
