-- Drives Debian's Ardour (ardour7-lua, the dummy audio backend) through a
-- session with the plug-in on a track, for tests/daw/ArdourSessionTest.cpp.
--
--   ardour7-lua ardour-session.lua create <folder> <name> <plug-in uid> <edits> <program>...
--   ardour7-lua ardour-session.lua reopen <folder> <name>
--
-- create makes a session with one track, inserts the plug-in, loads each
-- program through Ardour's preset API, makes the edits ("Label=value;...",
-- normalised values) and saves; reopen loads that session. After inserting
-- and after each program it also saves a snapshot named after the moment
-- ("insert", "program-<n>"), so the driver can read what Ardour saves then.
--
-- Every line for the driver starts with "@@" and its fields are separated by
-- tabs. Each step prints "STEP <name>" before it starts and "DONE <name>"
-- when it is over, so a step that never ends is named by the last STEP line.
--   VALUE <moment> <label> <value>    what one of Ardour's controls holds
--   PRESET <moment> <valid> <label> <uri>    the preset Ardour reports as its last
--   LOADED <moment> <result>    what load_preset returned
--   PLUGIN <name> <path>    the plug-in as Ardour lists it
--   ERROR <message>    the script stops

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

-- Lets the engine run a few cycles, so that whatever the plug-in reports
-- from its processing has reached Ardour's controls.
local function settle()
	if not ARDOUR.LuaAPI.wait_for_process_callback(8, 10000) then
		fail("the engine ran no process cycles")
	end
end

local function controls(insert)
	local plugin = insert:plugin(0)
	local list = {}
	for port = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(port) and plugin:parameter_is_input(port) then
			local param = Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, port)
			local control = insert:to_automatable():automation_control(param, false)
			if not control:isnil() then
				list[#list + 1] = { label = plugin:parameter_label(port), control = control }
			end
		end
	end
	return list
end

-- The values Ardour's own controls hold, and the preset Ardour reports.
local function report(context, insert)
	for _, c in ipairs(controls(insert)) do
		emit("VALUE", context, c.label, string.format("%.9g", c.control:get_value()))
	end
	local last = insert:plugin(0):last_preset()
	emit("PRESET", context, tostring(last.valid), last.label, last.uri)
end

local function startEngine()
	step("engine", function()
		if AudioEngine:set_backend("None (Dummy)", "", "") == nil then
			fail("no dummy backend")
		end
	end)
end

local function findInsert()
	local route = Session:route_by_name("Slicer")
	if route:isnil() then
		fail("no track 'Slicer'")
	end
	local processor = route:nth_plugin(0)
	if processor:isnil() then
		fail("no plug-in on the track")
	end
	return processor:to_insert()
end

local function snapshot(moment)
	if Session:save_state(moment, false, false, false) ~= 0 then
		fail("the snapshot " .. moment .. " was not saved")
	end
end

local function create(folder, name, uid, edits, programs)
	startEngine()
	step("create session", function()
		if create_session(folder, name, 48000) == nil then
			fail("the session was not created")
		end
	end)
	local insert
	step("insert plug-in", function()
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
		insert = processor:to_insert()
		settle()
	end)
	step("read after insert", function()
		report("insert", insert)
		snapshot("insert")
	end)
	for index, program in ipairs(programs) do
		local context = "program-" .. (index - 1)
		step("load " .. context .. " (" .. program .. ")", function()
			local preset = insert:plugin(0):preset_by_label(program)
			if preset == nil or not preset.valid then
				fail("Ardour offers no preset '" .. program .. "'")
			end
			emit("LOADED", context, tostring(insert:plugin(0):load_preset(preset)))
			settle()
		end)
		step("read after " .. context, function()
			report(context, insert)
			snapshot(context)
		end)
	end
	step("edit", function()
		local byLabel = {}
		for _, c in ipairs(controls(insert)) do
			byLabel[c.label] = c.control
		end
		for label, value in string.gmatch(edits, "([^=;]+)=([^;]+)") do
			if byLabel[label] == nil then
				fail("no control '" .. label .. "'")
			end
			byLabel[label]:set_value(tonumber(value), PBD.GroupControlDisposition.NoGroup)
		end
		settle()
		report("edit", insert)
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

local function reopen(folder, name)
	startEngine()
	step("load session", function()
		if load_session(folder, name) == nil then
			fail("the session did not load")
		end
	end)
	step("read after reopen", function()
		local insert = findInsert()
		settle()
		report("reopen", insert)
	end)
	step("close", function()
		close_session()
	end)
end

local mode = arg[1]
if mode == "create" then
	local programs = {}
	for i = 6, #arg do
		programs[#programs + 1] = arg[i]
	end
	create(arg[2], arg[3], arg[4], arg[5], programs)
elseif mode == "reopen" then
	reopen(arg[2], arg[3])
else
	fail("unknown mode " .. tostring(mode))
end
emit("END")
