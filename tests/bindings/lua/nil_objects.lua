-- Nil is a valid object argument: the engine gets a null pointer. None of
-- these calls may crash; what they return is the engine's own answer.

local texture = cc.Director:getInstance():getTextureCache():addImage(imagePath)
local sprite = cc.Sprite:create(imagePath)
local batch = cc.SpriteBatchNode:createWithTexture(texture)
local animation = cc.Animation:create()
local multiplex_parent = cc.Layer:create()

local calls = {
    function() return cc.Sprite:createWithTexture(nil) end,
    function() return cc.Sprite:createWithTexture(nil, {x = 0, y = 0, width = 1, height = 1}) end,
    function() return cc.Sprite:createWithSpriteFrame(nil) end,
    function() sprite:setSpriteFrame(nil) end,
    function() sprite:setTexture(nil) end,
    function() return sprite:isFrameDisplayed(nil) end,
    function() sprite:setBatchNode(nil) end,
    function() sprite:setTextureAtlas(nil) end,
    function() return cc.SpriteFrame:createWithTexture(nil, {x = 0, y = 0, width = 1, height = 1}) end,
    function() return cc.SpriteBatchNode:createWithTexture(nil) end,
    function() batch:appendChild(nil) end,
    function() return batch:atlasIndexForChild(nil, 0) end,
    function() return batch:highestAtlasIndexInChild(nil) end,
    function() return batch:lowestAtlasIndexInChild(nil) end,
    function() return batch:rebuildIndexInOrder(nil, 0) end,
    function() batch:insertQuadFromSprite(nil, 0) end,
    function() batch:removeSpriteFromAtlas(nil) end,
    function() return batch:addSpriteWithoutQuad(nil, 0, 0) end,
    function() batch:setTexture(nil) end,
    function() batch:setTextureAtlas(nil) end,
    function() animation:addSpriteFrame(nil) end,
    function() animation:addSpriteFrameWithTexture(nil, {x = 0, y = 0, width = 1, height = 1}) end,
    function() return cc.AnimationFrame:create(nil, 1, {}) end,
    function() cc.AnimationCache:getInstance():addAnimation(nil, "none") end,
    function() cc.SpriteFrameCache:getInstance():addSpriteFrame(nil, "none") end,
    function() cc.SpriteFrameCache:getInstance():removeSpriteFramesFromTexture(nil) end,
    function() cc.Director:getInstance():getTextureCache():removeTexture(nil) end,
    function() return cc.Director:getInstance():getTextureCache():addImage(nil, "key") end,
    function() return cc.Texture2D:new():initWithImage(nil) end,
    function() multiplex_parent:addChild(nil) end,
    function() multiplex_parent:addChild(nil, 1, 2) end,
    function() multiplex_parent:addChild(nil, 1, "name") end,
    function() multiplex_parent:reorderChild(nil, 1) end,
    function() multiplex_parent:removeChild(nil) end,
    function() return multiplex_parent:convertTouchToNodeSpace(nil) end,
    function() multiplex_parent:setScheduler(nil) end,
    function() multiplex_parent:setActionManager(nil) end,
    function() multiplex_parent:setEventDispatcher(nil) end,
    function() multiplex_parent:setGLProgram(nil) end,
    function() return cc.AtlasNode:create(imagePath, 4, 4, 2):setTexture(nil) end,
    function() return cc.GLProgramState:create(nil) end,
}
for i, call in ipairs(calls) do
    local ok, err = pcall(call)
    assert(ok, "call " .. i .. ": " .. tostring(err))
end
-- The node kept what it had: a null manager or scheduler would break its next frame.
assert(multiplex_parent:getScheduler() ~= nil and multiplex_parent:getActionManager() ~= nil)
assert(multiplex_parent:getEventDispatcher() ~= nil and multiplex_parent:getChildrenCount() == 0)
