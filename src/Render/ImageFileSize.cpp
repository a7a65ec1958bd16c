/*
 * Loads the file's bytes through CPFileReader and reads only the image header's width and height
 * with D3DX. A read or decode failure returns the zero-initialised default.
 */
#include "Render/ImageFileSize.h"

#include "Core/PFileReader.h"
#include "Platform/Graphics/TextureLoader.h"

ImageFileSize ImageFileSize::Of(const std::string& path) {
    CPFileReader reader(path, false);
    D3DXIMAGE_INFO info;
    if (FAILED(reader.Load()) || FAILED(D3DXGetImageInfoFromFileInMemory(
                                     reader.GetData(), static_cast<UINT>(reader.GetSize()), &info)))
        return {};
    return {info.Width, info.Height};
}
