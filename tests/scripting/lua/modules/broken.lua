local = "this does not compile"
