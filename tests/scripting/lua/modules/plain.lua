return { name = "plain", loadedAs = ... }
