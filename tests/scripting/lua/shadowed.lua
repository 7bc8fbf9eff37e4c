-- The compiled file of the same name comes first on the same prefix.
return { from = "lua" }
