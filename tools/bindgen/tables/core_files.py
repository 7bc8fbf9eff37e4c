"""Files and search paths, images and the user settings (method notation as
in core_director.py).

"-> gone" marks a static function that destroys the class's singleton: the
userdata scripts hold of it are emptied, so that they answer nothing."""

GROUP = "files"

CLASSES = [
    {
        # Not reference counted: the singleton is pushed as a plain userdata.
        "lua": "cc.FileUtils", "native": "brim::FileUtils", "header": "platform/FileUtils.h",
        "methods": [
            ("addSearchPath", "str =false | str bool"),
            ("addSearchResolutionsOrder", "str =false | str bool"),
            ("destroyInstance", "static -> gone"),
            ("fullPathForFilename", "str -> str"),
            ("fullPathFromRelativeFile", "str str -> str"),
            ("getInstance", "static -> obj:cc.FileUtils"),
            ("getSearchPaths", "-> strvec"),
            ("getSearchResolutionsOrder", "-> strvec"),
            ("getStringFromFile", "str -> str"),
            ("getValueMapFromFile", "str -> vmap"),
            ("getValueVectorFromFile", "str -> vvec"),
            ("getWritablePath", "-> str"),
            ("isAbsolutePath", "str -> bool"),
            ("isFileExist", "str -> bool"),
            ("isPopupNotify", "-> bool"),
            ("loadFilenameLookup", "@loadFilenameLookupDictionaryFromFile str"),
            ("purgeCachedEntries", ""),
            ("setFilenameLookupDictionary", "vmap"),
            ("setPopupNotify", "bool"),
            ("setSearchPaths", "strvec"),
            ("setSearchResolutionsOrder", "strvec"),
            ("writeToFile", "vmap str -> bool"),
        ],
    },
    {
        "lua": "cc.Image", "native": "brim::Image", "header": "platform/Image.h",
        "methods": [
            ("getBitPerPixel", "-> num"),
            ("getFileType", "-> num"),
            ("getHeight", "-> num"),
            ("getNumberOfMipmaps", "-> num"),
            ("getRenderFormat", "-> num"),
            ("getWidth", "-> num"),
            ("hasAlpha", "-> bool"),
            ("hasPremultipliedAlpha", "-> bool"),
            ("initWithImageFile", "str -> bool"),
            ("isCompressed", "-> bool"),
            ("isPremultipliedAlpha", "-> bool"),
            ("new", "new"),
            # One argument saves without alpha.
            ("saveToFile", "str =true -> bool | str bool -> bool"),
        ],
    },
    {
        # Not reference counted; scripts get the object from the hand-written
        # additions. One-argument getters use the engine's own defaults.
        "lua": "cc.UserDefault", "native": "brim::UserDefault", "header": "platform/UserDefault.h",
        "methods": [
            ("destroyInstance", "static -> gone"),
            ("flush", ""),
            ("getBoolForKey", "cstr bool -> bool | cstr -> bool"),
            ("getDoubleForKey", "cstr double -> num | cstr -> num"),
            ("getFloatForKey", "cstr float -> num | cstr -> num"),
            ("getIntegerForKey", "cstr int -> num | cstr -> num"),
            ("getStringForKey", "cstr str -> str | cstr -> str"),
            ("getXMLFilePath", "static -> str"),
            ("isXMLFileExist", "static -> bool"),
            ("setBoolForKey", "cstr bool"),
            ("setDoubleForKey", "cstr double"),
            ("setFloatForKey", "cstr float"),
            ("setIntegerForKey", "cstr int"),
            ("setStringForKey", "cstr str"),
        ],
    },
]
