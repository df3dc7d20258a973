extends SceneTree

# N vehicles in rows of ten, 12 m apart, 30 m front to back, like bench_fleet's own scene; each a
# 3 t body with four wheels and the throttle held. Prints "godot.frameN: X us", the median time of a
# frame after a warm-up.

var vehicles = 20
var frames = 600
var warmup = 120
var count = 0
var last = 0
var samples = []

func _init():
	var args = OS.get_cmdline_args()
	for i in range(args.size() - 1):
		if args[i] == "--vehicles":
			vehicles = int(args[i + 1])
		elif args[i] == "--frames":
			frames = int(args[i + 1])
	var ground = StaticBody.new()
	var gshape = CollisionShape.new()
	var gbox = BoxShape.new()
	gbox.extents = Vector3(1000, 0.5, 1000)
	gshape.shape = gbox
	ground.add_child(gshape)
	ground.translation = Vector3(0, -0.5, 0)
	root.add_child(ground)
	for i in range(vehicles):
		root.add_child(make_vehicle(Vector3((i % 10) * 12 - 54, 1.0, (i / 10) * 30)))

func make_vehicle(at):
	var v = VehicleBody.new()
	v.mass = 3000
	v.can_sleep = false
	v.translation = at
	var shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = Vector3(0.9, 0.5, 1.8)
	shape.shape = box
	shape.translation = Vector3(0, 0.6, 0)
	v.add_child(shape)
	var spots = [[-0.9, 1.4, 0.5, true], [0.9, 1.4, 0.5, true], [-0.9, -1.2, 0.7, false], [0.9, -1.2, 0.7, false]]
	for s in spots:
		var w = VehicleWheel.new()
		w.translation = Vector3(s[0], 0, s[1])
		w.wheel_radius = s[2]
		w.suspension_travel = 0.3
		w.suspension_stiffness = 40
		w.suspension_max_force = 60000
		w.wheel_rest_length = 0.4
		w.use_as_steering = s[3]
		w.use_as_traction = not s[3]
		v.add_child(w)
	return v

func _idle(_delta):
	# Set once the bodies are in the tree: a force set before that does not reach the wheels.
	if count == 0:
		for c in root.get_children():
			if c is VehicleBody:
				c.engine_force = 6000
	var now = OS.get_ticks_usec()
	if count > warmup:
		samples.append(now - last)
	last = now
	count += 1
	if count > warmup + frames:
		samples.sort()
		print("godot.frame%d: %.1f us" % [vehicles, samples[samples.size() / 2]])
		var first = root.get_child(1)
		print("godot.distance%d: %.1f m" % [vehicles, first.translation.distance_to(Vector3(-54, 1.0, 0))])
		quit()
		return true
	return false
