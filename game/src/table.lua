-- The card table: you (seat 1, at the bottom) against East (seat 2) and
-- West (seat 3), who bid and play through the "ai" module. Nothing runs per
-- frame: every step is an action or an input handler.

local kit = require "src.kit"
local rules = require "src.rules"
local sound = require "src.sound"

local tableScene = {}

local NAMES = {"You", "East", "West"}
local CARD_W = 76
local HAND_Y, RAISE = 78, 18
local STACKS = {nil, kit.p(1056, 400), kit.p(80, 400)}
local AREAS = {kit.p(568, 300), kit.p(800, 400), kit.p(336, 400)}
local HIDDEN = kit.p(568, 565)
local DECK = kit.p(568, 420)

-- Timings in seconds; auto-play runs the same steps faster.
local function timings(fast)
  local scale = fast and 0.08 or 1
  return {move = 0.25 * scale, think = 0.7 * scale, deal = 0.02 * scale,
          nextRound = fast and 0.9 or nil}
end

local function cardSprite(code, faceUp)
  local sprite = cc.Sprite:createWithSpriteFrameName(faceUp and ("card_" .. code .. ".png") or "card_back.png")
  sprite:setTag(code)
  return sprite
end

-- Turns a card over while it moves: it narrows, shows the other side, widens.
local function flipTo(sprite, code, seconds)
  local scale = sprite:getScaleY()
  sprite:runAction(cc.Sequence:create(
    cc.ScaleTo:create(seconds / 2, 0.01, scale),
    cc.CallFunc:create(function() sprite:setSpriteFrame("card_" .. code .. ".png") end),
    cc.ScaleTo:create(seconds / 2, scale, scale)))
end

local function label(text, size, at, colour)
  local node = cc.Label:createWithSystemFont(text, "sans", size)
  node:setPosition(at)
  node:setColor(colour or kit.colour.white)
  return node
end

local function button(title, at, onPress)
  local widget = ccui.Button:create("button.png", "button_down.png", "button_off.png", kit.textureRes.PLIST)
  widget:setTitleText(title)
  widget:setTitleFontSize(22)
  widget:setPosition(at)
  widget:addTouchEventListener(function(_, event)
    if event == kit.widgetTouch.ENDED then onPress() end
  end)
  return widget
end

function tableScene.create(options)
  local self = setmetatable({options = options, time = timings(options.autoplay), scores = {0, 0, 0},
                             roundNumber = 0, selected = {}, cursor = 1, waitingFor = nil}, {__index = tableScene})
  local scene = cc.Scene:create()
  self.layer = cc.LayerColor:create(kit.colour.felt, 1136, 640)
  scene:addChild(self.layer)
  self:addLabels()
  self:addHistory()
  self:addButtons()
  sound.music("table")
  self:listenForInput()
  self:updateLabels()
  kit.after(self.layer, 0.2, function() self:startRound() end)
  return scene
end

function tableScene:addLabels()
  self.scoreLabel = label("", 22, kit.p(16, 624), kit.colour.gold)
  self.scoreLabel:setAnchorPoint(0, 1)
  self.layer:addChild(self.scoreLabel, 5)
  self.status = label("", 24, kit.p(568, 480))
  self.layer:addChild(self.status, 5)
  self.seatLabels = {label("", 20, kit.p(110, 200)), label("", 20, kit.p(1056, 330)), label("", 20, kit.p(80, 330))}
  for _, node in ipairs(self.seatLabels) do self.layer:addChild(node, 5) end
end

-- The past rounds, one line each under a heading, newest at the bottom;
-- only the last ones stay, so a long session's list does not grow forever.
local KEPT_ROUNDS = 20

function tableScene:addHistory()
  self.history = ccui.ListView:create()
  self.history:setContentSize(kit.size(226, 150))
  self.history:setPosition(kit.p(900, 476))
  self.history:setBackGroundColorType(1)  -- 1: a solid colour
  self.history:setBackGroundColor(kit.c3(10, 50, 30))
  self.history:setItemsMargin(2)
  self.layer:addChild(self.history, 5)
  self.history:pushBackCustomItem(ccui.Text:create("Past rounds", "sans", 16))
end

function tableScene:addHistoryLine(text)
  self.history:pushBackCustomItem(ccui.Text:create(text, "sans", 13))
  -- Item 0 is the heading; item 1 the oldest round shown.
  while #self.history:getItems() > KEPT_ROUNDS + 1 do self.history:removeItem(1) end
  self.history:jumpToBottom()
end

-- Three buttons in a row whose titles and actions change with the phase.
function tableScene:addButtons()
  self.buttons = {}
  for i = 1, 3 do
    local widget = button("", kit.p(568 + (i - 2) * 180, 200), function() self:press(i) end)
    widget:setVisible(false)
    self.layer:addChild(widget, 6)
    self.buttons[i] = widget
  end
end

-- Which buttons show, with their titles and the actions behind them.
function tableScene:offer(choices)
  self.choices = choices
  for i, widget in ipairs(self.buttons) do
    local choice = choices[i]
    widget:setVisible(choice ~= nil)
    if choice then widget:setTitleText(choice.title) end
  end
end

function tableScene:press(index)
  local choice = self.choices and self.choices[index]
  if not choice then return end
  sound.effect("click")
  choice.run()
end

function tableScene:updateLabels()
  local parts = {}
  for seat = 1, 3 do parts[seat] = string.format("%s %d", NAMES[seat], self.scores[seat]) end
  self.scoreLabel:setString("Scores   " .. table.concat(parts, "   "))
  local round = self.round
  for seat = 1, 3 do
    local text = NAMES[seat]
    if round then
      if round.landlord == seat and round.roles then text = text .. " (landlord)" end
      if seat > 1 then
        text = text .. string.format("\n%d cards", #round.hands[seat])
        self.stacks[seat]:setVisible(#round.hands[seat] > 0)
      end
    end
    self.seatLabels[seat]:setString(text)
  end
end

function tableScene:setStatus(format, ...)
  self.status:setString(string.format(format, ...))
end

-- Input ----------------------------------------------------------------

function tableScene:listenForInput()
  local touches = cc.EventListenerTouchOneByOne:create()
  kit.listen(self.layer, touches, {
    [kit.handler.EVENT_TOUCH_BEGAN] = function(touch) return self:touchHand(touch:getLocation()) end,
  })
  local keys = cc.EventListenerKeyboard:create()
  kit.listen(self.layer, keys, {
    [kit.handler.EVENT_KEYBOARD_PRESSED] = function(keyCode) self:key(keyCode) end,
  })
end

function tableScene:touchHand(at)
  if self.waitingFor ~= "play" then return false end
  local sprites = self.handSprites
  for i = #sprites, 1, -1 do
    local box = sprites[i]:getBoundingBox()
    if at.x >= box.x and at.x <= box.x + box.width and at.y >= box.y and at.y <= box.y + box.height then
      self.cursor = i
      self:toggle(i)
      return true
    end
  end
  return false
end

function tableScene:key(keyCode)
  local key = kit.key
  if keyCode == key.KEY_ESCAPE then
    require("src.title").show(self.options)
  elseif keyCode == key.KEY_1 or keyCode == key.KEY_ENTER then
    self:press(1)
  elseif keyCode == key.KEY_2 or keyCode == key.KEY_P then
    self:press(2)
  elseif keyCode == key.KEY_3 or keyCode == key.KEY_H then
    self:press(3)
  elseif self.waitingFor == "play" and #self.handSprites > 0 then
    if keyCode == key.KEY_LEFT_ARROW then
      self.cursor = math.max(1, self.cursor - 1)
    elseif keyCode == key.KEY_RIGHT_ARROW then
      self.cursor = math.min(#self.handSprites, self.cursor + 1)
    elseif keyCode == key.KEY_SPACE or keyCode == key.KEY_UP_ARROW then
      self:toggle(self.cursor)
    end
    self:layoutHand()
  end
end

function tableScene:toggle(index)
  local code = self.handSprites[index]:getTag()
  self.selected[code] = not self.selected[code] or nil
  self:layoutHand()
end

function tableScene:selection()
  local cards = {}
  for _, sprite in ipairs(self.handSprites) do
    if self.selected[sprite:getTag()] then cards[#cards + 1] = sprite:getTag() end
  end
  return cards
end

-- Cards on the table ---------------------------------------------------

-- Your hand in a fanned row; selected cards stand up, the cursor's is lit.
function tableScene:layoutHand()
  local count = #self.handSprites
  local step = count > 1 and math.min(44, (1000 - CARD_W) / (count - 1)) or 0
  local left = 568 - step * (count - 1) / 2
  for i, sprite in ipairs(self.handSprites) do
    local y = HAND_Y + (self.selected[sprite:getTag()] and RAISE or 0)
    sprite:stopActionByTag(1)
    local move = cc.MoveTo:create(self.time.move / 2, kit.p(left + (i - 1) * step, y))
    move:setTag(1)
    sprite:runAction(move)
    sprite:setLocalZOrder(i)
    local lit = self.waitingFor == "play" and i == self.cursor and not self.options.autoplay
    sprite:setColor(lit and kit.c3(255, 240, 190) or kit.colour.white)
  end
end

function tableScene:clearArea(seat)
  for _, node in ipairs(self.areaNodes[seat]) do node:removeFromParent() end
  self.areaNodes[seat] = {}
end

-- Lays cards into a seat's area; from your hand they move, from the
-- others' stacks they move and turn face up.
function tableScene:showPlay(seat, cards)
  self:clearArea(seat)
  local area = AREAS[seat]
  if #cards == 0 then
    local text = label("pass", 26, area, kit.colour.grey)
    self.layer:addChild(text, 3)
    table.insert(self.areaNodes[seat], text)
    return
  end
  local step = math.min(30, 300 / #cards)
  local left = area.x - step * (#cards - 1) / 2
  for i, code in ipairs(cards) do
    local sprite
    if seat == 1 then
      for index, held in ipairs(self.handSprites) do
        if held:getTag() == code then
          sprite = table.remove(self.handSprites, index)
          break
        end
      end
      sprite:stopAllActions()
      sprite:setColor(kit.colour.white)
    else
      sprite = cardSprite(code, false)
      sprite:setPosition(STACKS[seat])
      self.layer:addChild(sprite)
      flipTo(sprite, code, self.time.move)
    end
    sprite:setLocalZOrder(10 + i)
    sprite:runAction(cc.MoveTo:create(self.time.move, kit.p(left + (i - 1) * step, area.y)))
    table.insert(self.areaNodes[seat], sprite)
  end
  if seat == 1 then
    for _, code in ipairs(cards) do self.selected[code] = nil end
    self.cursor = math.min(self.cursor, math.max(1, #self.handSprites))
    self:layoutHand()
  end
end

-- The round ------------------------------------------------------------

function tableScene:startRound()
  self.roundNumber = self.roundNumber + 1
  local seed = self.options.seed + self.roundNumber * 7919
  local round = rules.deal(seed, (self.roundNumber - 1) % 3 + 1)
  self.round, self.selected, self.cursor, self.waitingFor = round, {}, 1, nil
  self:offer({})
  self:clearTable()
  self:dealCards()
  self:placeStacksAndHidden()
  sound.effect("deal")
  self:updateLabels()
  self:setStatus("Dealing round %d", self.roundNumber)
  kit.after(self.layer, 51 * self.time.deal + self.time.move * 2, function()
    self:layoutHand()
    self:bidTurn(round.firstBidder, 1)
  end)
end

-- Each card node is listed in exactly one place, so none is removed twice.
function tableScene:clearTable()
  for seat = 1, 3 do if self.areaNodes then self:clearArea(seat) end end
  for _, node in ipairs(self.handSprites or {}) do node:removeFromParent() end
  for _, node in ipairs(self.tableNodes or {}) do node:removeFromParent() end
  self.tableNodes, self.handSprites, self.areaNodes = {}, {}, {{}, {}, {}}
end

-- Every card flies from the deck in turn; yours turn face up as they land.
function tableScene:dealCards()
  local hands = self.round.hands
  for i = 1, 51 do
    local seat = (i - 1) % 3 + 1
    local code = hands[seat][math.floor((i - 1) / 3) + 1]
    local sprite = cardSprite(code, false)
    sprite:setPosition(DECK)
    self.layer:addChild(sprite, 1)
    local target = seat == 1 and kit.p(568, HAND_Y) or STACKS[seat]
    sprite:runAction(cc.Sequence:create(cc.DelayTime:create(i * self.time.deal),
      cc.MoveTo:create(self.time.move, target),
      cc.CallFunc:create(function()
        if seat == 1 then
          flipTo(sprite, code, self.time.move)
        else
          sprite:removeFromParent()
        end
      end)))
    if seat == 1 then table.insert(self.handSprites, sprite) end
  end
end

-- A card back stands for each other seat's hand; the hidden cards wait at the top.
function tableScene:placeStacksAndHidden()
  self.stacks = {}
  for seat = 2, 3 do
    local stack = cardSprite(0, false)
    stack:setPosition(STACKS[seat])
    self.layer:addChild(stack, 0)
    table.insert(self.tableNodes, stack)
    self.stacks[seat] = stack
  end
  self.hiddenSprites = {}
  for i, code in ipairs(self.round.hidden) do
    local sprite = cardSprite(code, false)
    sprite:setScale(0.8)
    sprite:setPosition(kit.p(HIDDEN.x + (i - 2) * 70, HIDDEN.y))
    self.layer:addChild(sprite, 2)
    table.insert(self.tableNodes, sprite)
    self.hiddenSprites[i] = sprite
  end
end

-- Bidding: each seat once, from the first bidder, each asked for the next
-- step of the stake; a bid of 240 ends it at once.
function tableScene:bidTurn(seat, asked)
  local round = self.round
  local stake = rules.askedBid(round)
  if asked > 3 or not stake then return self:settle() end
  local function answer(takes)
    if takes then
      rules.takeBid(round, seat)
      self:setStatus("%s bid%s %d", NAMES[seat], seat == 1 and "" or "s", round.bid)
      sound.effect("play")
    else
      self:setStatus("%s pass%s", NAMES[seat], seat == 1 and "" or "es")
      sound.effect("pass")
    end
    self:offer({})
    self.waitingFor = nil
    kit.after(self.layer, self.time.think, function() self:bidTurn(rules.nextSeat(seat), asked + 1) end)
  end
  if seat == 1 and not self.options.autoplay then
    self.waitingFor = "bid"
    self:setStatus("Bid %d?", stake)
    self:offer({{title = "Bid " .. stake, run = function() answer(true) end},
                {title = "Pass", run = function() answer(false) end}})
  else
    self:setStatus("%s is thinking", NAMES[seat])
    kit.after(self.layer, self.time.think, function() answer(rules.computerBids(round, seat)) end)
  end
end

function tableScene:settle()
  local round = self.round
  rules.settleLandlord(round)
  -- The hidden cards turn face up for all to see and go to the landlord.
  for i, sprite in ipairs(self.hiddenSprites) do flipTo(sprite, round.hidden[i], self.time.move) end
  if round.landlord == 1 then
    for _, code in ipairs(round.hidden) do
      local sprite = cardSprite(code, true)
      sprite:setPosition(HIDDEN)
      self.layer:addChild(sprite, 1)
      table.insert(self.handSprites, sprite)
    end
    table.sort(self.handSprites, function(a, b) return rules.strength(a:getTag()) > rules.strength(b:getTag()) end)
  end
  self:layoutHand()
  self:updateLabels()
  self:setStatus("%s %s the landlord at %d", NAMES[round.landlord], round.landlord == 1 and "are" or "is", round.bid)
  kit.after(self.layer, self.time.think, function() self:playTurn() end)
end

function tableScene:playTurn()
  local round = self.round
  local seat = round.turn
  if seat == 1 and not self.options.autoplay then
    self.waitingFor = "play"
    local leads = rules.leads(round, 1)
    self:setStatus(leads and "Your lead: pick cards and play" or "Your turn: beat %s or pass",
                   rules.describe(round.lastCards))
    local choices = {{title = "Play", run = function() self:humanPlays(self:selection()) end}}
    if not leads then choices[2] = {title = "Pass", run = function() self:humanPlays({}) end} end
    choices[3] = {title = "Hint", run = function() self:hint() end}
    self:offer(choices)
    self:layoutHand()
  else
    self:setStatus("%s %s thinking", NAMES[seat], seat == 1 and "are" or "is")
    kit.after(self.layer, self.time.think, function()
      local cards, kind = rules.choose(round, seat)
      if #cards == 0 and rules.leads(round, seat) then
        -- A lead may not pass: without an answer the round would stand still.
        kit.say("table: the ai module gave seat %d no lead; it plays its lowest card", seat)
        cards, kind = {round.hands[seat][#round.hands[seat]]}, 1
      end
      self:played(seat, cards, kind)
    end)
  end
end

function tableScene:hint()
  local cards = rules.choose(self.round, 1, true)
  self.selected = {}
  for _, code in ipairs(cards) do self.selected[code] = true end
  if #cards == 0 then self:setStatus("Nothing beats %s: pass", rules.describe(self.round.lastCards)) end
  self:layoutHand()
end

function tableScene:humanPlays(cards)
  local legal, kind = rules.isLegal(self.round, 1, cards)
  if not legal then
    self:setStatus(#cards == 0 and "You lead: play something" or "%s does not go here", rules.describe(cards))
    sound.effect("pass")
    return
  end
  self.waitingFor = nil
  self:offer({})
  self:played(1, cards, kind)
end

function tableScene:played(seat, cards, kind)
  local round = self.round
  rules.apply(round, seat, cards, kind)
  self:showPlay(seat, cards)
  sound.effect(#cards == 0 and "pass" or "play")
  self:updateLabels()
  if rules.winner(round) ~= 0 then
    return kit.after(self.layer, self.time.move, function() self:endRound() end)
  end
  if round.lastSeat == 0 then
    -- Both others passed: the cards of the finished trick leave the table.
    for other = 1, 3 do self:clearArea(other) end
  elseif #cards > 0 then
    self:clearArea(round.turn)
  end
  self:playTurn()
end

function tableScene:endRound()
  local round = self.round
  local winner = rules.winner(round)
  local gains, stake = rules.score(round)
  for seat = 1, 3 do self.scores[seat] = self.scores[seat] + gains[seat] end
  self:updateLabels()
  -- The others' cards turn face up where they sat.
  for seat = 2, 3 do
    if #round.hands[seat] > 0 then self:showPlay(seat, round.hands[seat]) end
  end
  local side = winner == round.landlord and "landlord" or "farmers"
  self:setStatus("%s %s: the %s take %d", NAMES[winner], winner == 1 and "win" or "wins", side, stake)
  self:celebrate(winner)
  self:addHistoryLine(string.format("%d. %s %d: %+d %+d %+d", self.roundNumber, NAMES[round.landlord], stake,
    gains[1], gains[2], gains[3]))
  if self.options.autoplay then
    self:autoplayRoundEnd(winner, gains)
  else
    self:offer({{title = "Deal", run = function() self:startRound() end}})
  end
end

function tableScene:celebrate(winner)
  sound.effect("win")
  local burst = cc.ParticleFireworks:create()
  burst:setDuration(1.2)
  burst:setAutoRemoveOnFinish(true)
  burst:setPosition(winner == 1 and kit.p(568, 240) or STACKS[winner])
  self.layer:addChild(burst, 20)
end

-- Auto-play reports the round in one line, takes the screenshot of the
-- first round's end when asked, and deals again or ends the program.
function tableScene:autoplayRoundEnd(winner, gains)
  local round, options = self.round, self.options
  kit.say("round %d: landlord %d bid %d bombs %d winner %d gains %d %d %d scores %d %d %d", self.roundNumber,
          round.landlord, round.bid, round.bombs, winner, gains[1], gains[2], gains[3],
          self.scores[1], self.scores[2], self.scores[3])
  if options.shot and self.roundNumber == 1 then
    kit.after(self.layer, self.time.move * 2, function()
      cc.utils:captureScreen(function(written, path)
        kit.say("screenshot %s %s", written and "written" or "failed", path)
      end, options.shot)
    end)
  end
  if options.rounds and self.roundNumber >= options.rounds then
    kit.after(self.layer, self.time.nextRound, function() cc.Director:getInstance():endToLua() end)
  else
    kit.after(self.layer, self.time.nextRound, function() self:startRound() end)
  end
end

return tableScene
