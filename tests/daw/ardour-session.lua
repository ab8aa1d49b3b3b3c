-- Drives Debian's Ardour (ardour7-lua, the dummy audio backend) through a
-- session with the plug-in on a track, for tests/daw/ArdourSessionTest.cpp.
--
--   ardour7-lua ardour-session.lua create <folder> <name> <plug-in uid> <insert values>
--       <edits> <edited values> <program> <program values> [<program> <program values>]...
--   ardour7-lua ardour-session.lua reopen <folder> <name> <reopen values>
--
-- create makes a session with one track, inserts the plug-in, loads each
-- program through Ardour's preset API, makes the edits and saves; reopen
-- loads that session. Values are lists "Label=value;Label=value;..." of
-- normalised values: the edits to make, or the values the driver expects
-- Ardour's controls to hold at that moment. The plug-in may tell Ardour of
-- new values some time after Ardour's call returned, so after each moment
-- the script waits, a bounded time, until the controls hold the expected
-- values, and then reports what they hold, whether they match or not.
-- After inserting and after each program it saves a snapshot named after
-- the moment ("insert", "program-<n>"), for the driver to read.
--
-- Every line for the driver starts with "@@" and its fields are separated by
-- tabs. Each step prints "STEP <name>" before it starts and "DONE <name>"
-- when it is over, so a step that never ends is named by the last STEP line.
--   VALUE <moment> <label> <value>    what one of Ardour's controls holds
--   SETTLED <moment> <matched> <milliseconds>    how the wait for the values ended
--   PRESET <moment> <valid> <label> <uri>    the preset Ardour reports as its last
--   LOADED <moment> <result>    what load_preset returned
--   PLUGIN <name> <path>    the plug-in as Ardour lists it
--   ERROR <message>    the script stops

-- How long the controls may take to show the values of a moment.
local settleMilliseconds = 5000

local function emit(...)
	print("@@\t" .. table.concat({ ... }, "\t"))
	io.stdout:flush()
end

local function step(name, body)
	emit("STEP", name)
	body()
	emit("DONE", name)
end

local function fail(message)
	emit("ERROR", message)
	error(message)
end

local function parseValues(text)
	local values = {}
	for label, value in string.gmatch(text, "([^=;]+)=([^;]+)") do
		values[label] = tonumber(value)
	end
	return values
end

local function runCycles(count)
	if not ARDOUR.LuaAPI.wait_for_process_callback(count, 10000) then
		fail("the engine ran no process cycles")
	end
end

-- Ardour's automation controls for the plug-in's parameters, by label.
local function controls(insert)
	local plugin = insert:plugin(0)
	local byLabel = {}
	local ordered = {}
	for port = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(port) and plugin:parameter_is_input(port) then
			local param = Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, port)
			local control = insert:to_automatable():automation_control(param, false)
			if not control:isnil() then
				local label = plugin:parameter_label(port)
				byLabel[label] = control
				ordered[#ordered + 1] = label
			end
		end
	end
	return byLabel, ordered
end

local function holds(insert, expected)
	local byLabel = controls(insert)
	for label, value in pairs(expected) do
		if byLabel[label] == nil or math.abs(byLabel[label]:get_value() - value) > 1e-6 then
			return false
		end
	end
	return true
end

-- Runs the engine until the controls hold the expected values or the time is
-- up, then reports the values and the preset Ardour shows.
local function settleAndReport(moment, insert, expected)
	local started = ARDOUR.LuaAPI.monotonic_time()
	local elapsed = 0
	local matched = holds(insert, expected)
	while not matched and elapsed < settleMilliseconds do
		runCycles(1)
		elapsed = (ARDOUR.LuaAPI.monotonic_time() - started) / 1000
		matched = holds(insert, expected)
	end
	emit("SETTLED", moment, tostring(matched), string.format("%.0f", elapsed))
	-- A few cycles more: values the plug-in still reports from its processing
	-- would arrive in them.
	runCycles(8)
	local byLabel, ordered = controls(insert)
	for _, label in ipairs(ordered) do
		emit("VALUE", moment, label, string.format("%.9g", byLabel[label]:get_value()))
	end
	local last = insert:plugin(0):last_preset()
	emit("PRESET", moment, tostring(last.valid), last.label, last.uri)
end

local function snapshot(moment)
	if Session:save_state(moment, false, false, false) ~= 0 then
		fail("the snapshot " .. moment .. " was not saved")
	end
end

local function startEngine()
	step("engine", function()
		if AudioEngine:set_backend("None (Dummy)", "", "") == nil then
			fail("no dummy backend")
		end
	end)
end

local function insertPlugin(uid)
	local found = false
	for info in ARDOUR.LuaAPI.list_plugins():iter() do
		if info.type == ARDOUR.PluginType.VST3 and info.unique_id == uid then
			found = true
			emit("PLUGIN", info.name, info.path)
		end
	end
	if not found then
		fail("Ardour lists no VST3 plug-in " .. uid)
	end
	local tracks = Session:new_audio_track(2, 2, nil, 1, "Slicer", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	local processor = ARDOUR.LuaAPI.new_plugin(Session, uid, ARDOUR.PluginType.VST3, "")
	if processor:isnil() then
		fail("Ardour made no instance of the plug-in")
	end
	if tracks:front():add_processor_by_index(processor, 0, nil, true) ~= 0 then
		fail("the plug-in was not added to the track")
	end
	return processor:to_insert()
end

local function create(folder, name, uid, insertValues, edits, editedValues, programs)
	startEngine()
	step("create session", function()
		if create_session(folder, name, 48000) == nil then
			fail("the session was not created")
		end
	end)
	local insert
	step("insert plug-in", function()
		insert = insertPlugin(uid)
	end)
	step("read after insert", function()
		settleAndReport("insert", insert, insertValues)
		snapshot("insert")
	end)
	for index, program in ipairs(programs) do
		local moment = "program-" .. (index - 1)
		step("load " .. moment .. " (" .. program.name .. ")", function()
			local preset = insert:plugin(0):preset_by_label(program.name)
			if preset == nil or not preset.valid then
				fail("Ardour offers no preset '" .. program.name .. "'")
			end
			emit("LOADED", moment, tostring(insert:plugin(0):load_preset(preset)))
		end)
		step("read after " .. moment, function()
			settleAndReport(moment, insert, program.values)
			snapshot(moment)
		end)
	end
	step("edit", function()
		local byLabel = controls(insert)
		for label, value in pairs(edits) do
			if byLabel[label] == nil then
				fail("no control '" .. label .. "'")
			end
			byLabel[label]:set_value(value, PBD.GroupControlDisposition.NoGroup)
		end
		settleAndReport("edit", insert, editedValues)
	end)
	step("save", function()
		if Session:save_state("", false, false, false) ~= 0 then
			fail("the session was not saved")
		end
	end)
	step("close", function()
		close_session()
	end)
end

local function reopen(folder, name, expected)
	startEngine()
	step("load session", function()
		if load_session(folder, name) == nil then
			fail("the session did not load")
		end
	end)
	step("read after reopen", function()
		local route = Session:route_by_name("Slicer")
		if route:isnil() or route:nth_plugin(0):isnil() then
			fail("the session has no plug-in on its track 'Slicer'")
		end
		settleAndReport("reopen", route:nth_plugin(0):to_insert(), expected)
	end)
	step("close", function()
		close_session()
	end)
end

local mode = arg[1]
if mode == "create" then
	local programs = {}
	for i = 8, #arg - 1, 2 do
		programs[#programs + 1] = { name = arg[i], values = parseValues(arg[i + 1]) }
	end
	create(arg[2], arg[3], arg[4], parseValues(arg[5]), parseValues(arg[6]), parseValues(arg[7]), programs)
elseif mode == "reopen" then
	reopen(arg[2], arg[3], parseValues(arg[4]))
else
	fail("unknown mode " .. tostring(mode))
end
emit("END")
