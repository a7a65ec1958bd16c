#pragma once

class CPGameObject;
class TiXmlElement;

// Reading a car's description (its XML): the camera elements and the
// computer cars' paces.

// The named child element of the description's root; null for none.
const TiXmlElement* DescriptionElement(const CPGameObject& car, const char* name);
// A key of an element of the description, when present and within +-10000:
// far beyond any camera distance, height, angle or pace, a value is a broken
// description.
void ReadDescriptionKey(const TiXmlElement* element, const char* key, float& out);
