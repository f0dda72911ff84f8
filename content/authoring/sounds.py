import json, os
root=os.path.join(os.path.dirname(os.path.abspath(__file__)),'..','audio')
def w(path, obj):
    p=os.path.join(root,path); os.makedirs(os.path.dirname(p),exist_ok=True)
    with open(p,'w') as f: json.dump(obj,f,indent=1); f.write('\n')
def L(**k): return k
def chop(seed, thump, crack, knock, dur=0.42):
    return {"duration":dur,"peakDb":-1.5,"seed":seed,"layers":[
      L(wave="sine",freq=[thump,thump*0.38],sweepTime=0.12,attack=0.001,decay=0.2,curve=2.5,gain=1.0,drive=1.8),
      L(wave="noise",attack=0.0005,decay=0.07,curve=3,gain=0.9,filter={"type":"bandpass","cutoff":[crack,crack*0.35],"q":1.1}),
      L(wave="triangle",freq=[knock,knock*0.8],attack=0.001,decay=0.11,curve=2,gain=0.45),
      L(wave="noise",start=0.012,duration=0.3,attack=0.004,decay=0.22,curve=3,gain=0.22,filter={"type":"highpass","cutoff":3200,"q":0.8}),
      L(wave="pluck",freq=knock*0.5,start=0.0,duration=0.35,attack=0.001,decay=0.35,curve=1.5,gain=0.35,damping=0.985)]}
w('sfx/chop_1.json',chop(11,150,2600,430))
w('sfx/chop_2.json',chop(23,135,2300,390))
w('sfx/chop_3.json',chop(37,165,2900,470))
w('sfx/chop_4.json',chop(41,142,2450,410,0.45))
w('sfx/missed.json',{"duration":0.6,"peakDb":-3,"seed":5,"layers":[
  L(wave="noise",attack=0.12,decay=0.4,curve=1.5,gain=0.8,filter={"type":"bandpass","cutoff":[500,2600],"q":2.5}),
  L(wave="sine",freq=[320,110],attack=0.01,decay=0.5,curve=1.5,gain=0.5)]})
notes=lambda seq,voice: [dict(voice,start=t,freq=f) for (t,f) in seq]
bell=lambda d,g: L(wave="sine",duration=d,attack=0.002,decay=d,curve=2,gain=g,fm={"ratio":3.5,"index":[2.5,0]})
w('sfx/game_over.json',{"duration":1.5,"peakDb":-3,"seed":9,"layers":[
  L(wave="triangle",start=0.0,duration=0.5,freq=392,attack=0.01,decay=0.45,gain=0.6,filter={"type":"lowpass","cutoff":2000}),
  L(wave="triangle",start=0.22,duration=0.5,freq=330,attack=0.01,decay=0.45,gain=0.6,filter={"type":"lowpass","cutoff":1800}),
  L(wave="triangle",start=0.44,duration=1.0,freq=[262,247],attack=0.01,decay=1.0,curve=1.6,gain=0.7,filter={"type":"lowpass","cutoff":1500}),
  L(wave="sine",start=0.44,duration=1.0,freq=[131,110],attack=0.01,decay=1.0,curve=1.5,gain=0.5)]})
w('sfx/explosion.json',{"duration":1.8,"peakDb":-1.5,"seed":13,"layers":[
  L(wave="noise",attack=0.001,decay=1.5,curve=3,gain=1.0,drive=3,filter={"type":"lowpass","cutoff":[5000,160],"q":0.9}),
  L(wave="sine",freq=[95,28],sweepTime=0.6,attack=0.001,decay=1.0,curve=2,gain=1.0,drive=2),
  L(wave="noise",start=0.08,duration=1.2,attack=0.01,decay=1.0,curve=4,gain=0.3,filter={"type":"highpass","cutoff":2500})],
  "echo":{"time":0.11,"feedback":0.3,"mix":0.2}})
def rating(seed, freqs, step, tail, extra=[]):
    layers=[]
    for i,f in enumerate(freqs):
        layers.append(L(wave="sine",start=i*step,duration=tail,freq=f,attack=0.003,decay=tail,curve=2.2,gain=0.55,fm={"ratio":2,"index":[1.8,0]}))
        layers.append(L(wave="triangle",start=i*step,duration=tail*0.6,freq=f*2,attack=0.002,decay=tail*0.5,curve=3,gain=0.15))
    return {"duration":len(freqs)*step+tail,"peakDb":-3,"seed":seed,"layers":layers+extra,"echo":{"time":0.09,"feedback":0.25,"mix":0.18}}
w('sfx/rating_good.json',rating(1,[523.25,659.25],0.09,0.5))
w('sfx/rating_fantastic.json',rating(2,[523.25,659.25,783.99],0.08,0.55))
w('sfx/rating_amazing.json',rating(3,[523.25,659.25,783.99,1046.5],0.075,0.6))
w('sfx/rating_epic.json',rating(4,[392,523.25,659.25,783.99,1046.5],0.07,0.8,
  [L(wave="saw",start=0.35,duration=0.7,freq=261.6,attack=0.02,decay=0.7,gain=0.25,filter={"type":"lowpass","cutoff":[3000,800]})]))
w('sfx/rating_godlike.json',rating(5,[392,523.25,659.25,783.99,1046.5,1318.5],0.065,1.1,
  [L(wave="saw",start=0.39,duration=1.0,freq=261.6,attack=0.02,decay=1.0,gain=0.22,filter={"type":"lowpass","cutoff":[3500,900]}),
   L(wave="saw",start=0.39,duration=1.0,freq=392.0,attack=0.02,decay=1.0,gain=0.18,filter={"type":"lowpass","cutoff":[3500,900]}),
   L(wave="noise",start=0.39,duration=1.0,attack=0.2,decay=0.8,gain=0.12,filter={"type":"highpass","cutoff":6000})]))
w('sfx/rating_generic.json',{"duration":0.7,"peakDb":-4,"seed":6,"layers":[
  L(wave="noise",attack=0.05,decay=0.5,curve=1.5,gain=0.5,filter={"type":"bandpass","cutoff":[1200,7000],"q":1.5}),
  L(wave="sine",start=0.12,duration=0.55,freq=1568,attack=0.002,decay=0.55,gain=0.3,fm={"ratio":3,"index":[2,0]})]})
w('sfx/rage_mode.json',{"duration":1.3,"peakDb":-2,"seed":7,"layers":[
  L(wave="saw",freq=[70,150],sweepTime=0.6,attack=0.03,decay=1.2,curve=1.3,gain=0.7,drive=2.5,filter={"type":"lowpass","cutoff":[500,2400],"q":2}),
  L(wave="saw",freq=[71.5,152],sweepTime=0.6,attack=0.03,decay=1.2,curve=1.3,gain=0.5,drive=2.5,filter={"type":"lowpass","cutoff":[500,2400],"q":2}),
  L(wave="noise",attack=0.05,decay=1.0,curve=1.5,gain=0.4,filter={"type":"bandpass","cutoff":[400,1500],"q":1.5}),
  L(wave="sine",freq=[120,45],attack=0.001,decay=0.4,gain=0.8,drive=1.5)]})
god=[L(wave="saw",freq=f,attack=0.25,decay=1.6,curve=1.2,gain=0.22,filter={"type":"lowpass","cutoff":[600,3500],"q":1.2}) for f in (261.6,329.6,392.0,523.3,263.0,394.0)]
w('sfx/god_mode.json',{"duration":1.9,"peakDb":-2,"seed":8,"layers":god+[
  L(wave="sine",start=0.3,duration=1.5,freq=1046.5,attack=0.002,decay=1.5,gain=0.35,fm={"ratio":3.5,"index":[3,0]}),
  L(wave="sine",freq=[60,40],attack=0.001,decay=0.6,gain=0.7,drive=1.5)],"echo":{"time":0.13,"feedback":0.35,"mix":0.25}})
w('sfx/scoreboard_tick.json',{"duration":0.5,"peakDb":-3,"seed":3,"layers":[
  L(wave="sine",freq=1318.5,attack=0.001,decay=0.45,curve=2.5,gain=0.6,fm={"ratio":3.5,"index":[2.2,0]}),
  L(wave="sine",start=0.06,duration=0.42,freq=1975.5,attack=0.001,decay=0.4,curve=2.5,gain=0.45,fm={"ratio":2,"index":[1,0]})]})
def pop(seed,f):
    return {"duration":0.18,"peakDb":-3,"seed":seed,"layers":[
      L(wave="sine",freq=[f,f*0.4],attack=0.001,decay=0.09,curve=2,gain=0.8),
      L(wave="noise",attack=0.0005,decay=0.04,curve=3,gain=0.4,filter={"type":"bandpass","cutoff":1800,"q":1.5})]}
w('sfx/wood_burst_1.json',pop(21,700)); w('sfx/wood_burst_2.json',pop(22,820))
w('sfx/wood_land.json',{"duration":0.2,"peakDb":-3,"seed":24,"layers":[
  L(wave="triangle",freq=[560,470],attack=0.001,decay=0.09,curve=2,gain=0.7),
  L(wave="pluck",freq=280,attack=0.001,decay=0.18,gain=0.4,damping=0.98),
  L(wave="noise",attack=0.0005,decay=0.03,gain=0.3,filter={"type":"bandpass","cutoff":2500,"q":1.2})]})
w('sfx/wood_land_end.json',{"duration":0.9,"peakDb":-3,"seed":25,"layers":[
  L(wave="triangle",freq=[300,240],attack=0.001,decay=0.15,gain=0.7),
  L(wave="sine",freq=[110,60],attack=0.001,decay=0.25,gain=0.7,drive=1),
  L(wave="sine",start=0.05,duration=0.8,freq=1046.5,attack=0.002,decay=0.8,gain=0.35,fm={"ratio":2,"index":[1.5,0]}),
  L(wave="sine",start=0.1,duration=0.75,freq=1568,attack=0.002,decay=0.75,gain=0.25,fm={"ratio":2,"index":[1.2,0]})]})
w('sfx/score_bump.json',{"duration":0.2,"peakDb":-4,"seed":26,"layers":[
  L(wave="sine",freq=[320,760],sweepTime=0.08,attack=0.002,decay=0.15,curve=2,gain=0.7),
  L(wave="triangle",freq=[640,1500],sweepTime=0.08,attack=0.002,decay=0.1,curve=2,gain=0.2)]})
w('sfx/score_counting.json',{"duration":0.06,"peakDb":-6,"seed":27,"layers":[
  L(wave="square",freq=1760,attack=0.0005,decay=0.025,curve=3,gain=0.5,filter={"type":"lowpass","cutoff":5000}),
  L(wave="sine",freq=3520,attack=0.0005,decay=0.02,curve=3,gain=0.3)]})
w('sfx/button_click.json',{"duration":0.09,"peakDb":-4,"seed":28,"layers":[
  L(wave="sine",freq=[950,520],attack=0.0005,decay=0.05,curve=2,gain=0.8),
  L(wave="noise",attack=0.0005,decay=0.012,gain=0.35,filter={"type":"highpass","cutoff":2500})]})
w('sfx/screen_enter.json',{"duration":0.45,"peakDb":-5,"seed":29,"layers":[
  L(wave="noise",attack=0.15,decay=0.28,curve=1.5,gain=0.7,filter={"type":"bandpass","cutoff":[350,3200],"q":2}),
  L(wave="sine",start=0.12,duration=0.3,freq=[440,880],sweepTime=0.1,attack=0.01,decay=0.28,gain=0.25)]})
w('sfx/logo.json',rating(30,[392,493.9,587.3,784],0.11,1.0))
w('sfx/char_unlock.json',rating(31,[523.25,659.25,783.99,1046.5,783.99,1046.5],0.1,0.9,
  [L(wave="noise",start=0.5,duration=0.8,attack=0.2,decay=0.6,gain=0.15,filter={"type":"highpass","cutoff":5000})]))

# --- music ---
kick=L(wave="sine",freq=[150,42],sweepTime=0.12,attack=0.001,decay=0.25,curve=2,gain=0.8,drive=1)
hat=L(wave="noise",attack=0.0005,decay=0.05,curve=3,gain=0.18,filter={"type":"highpass","cutoff":7000})
snare=L(wave="noise",attack=0.001,decay=0.14,curve=2.5,gain=0.35,filter={"type":"bandpass","cutoff":1900,"q":0.9})
bassv=L(wave="triangle",attack=0.004,decay=0.35,sustain=0.3,release=0.05,curve=1.5,gain=0.55,filter={"type":"lowpass","cutoff":900})
pluckv=L(wave="pluck",attack=0.002,decay=1.0,curve=1.2,gain=0.32,damping=0.994)
leadv=L(wave="square",attack=0.01,decay=0.3,sustain=0.55,release=0.06,curve=1.5,gain=0.2,filter={"type":"lowpass","cutoff":2200,"q":0.8})
def seq(pattern):
    # pattern: list of (note, beat, len[, vel])
    return [list(p) for p in pattern]
def drums(beats_per_bar=4):
    return [
      {"voice":kick,"repeatEvery":4,"notes":seq([("D3",0,0.5),("D3",2,0.5),("D3",2.75,0.25,0.6)])},
      {"voice":snare,"repeatEvery":4,"notes":seq([("C4",1,0.3),("C4",3,0.3)])},
      {"voice":hat,"repeatEvery":1,"notes":seq([("C4",0.5,0.1,0.8),("C4",0,0.1,0.4)])}]
# Character1 theme: G major folk stomp, 8 bars
prog=[("G2","B3","D4","G4"),("C3","C4","E4","G4"),("D3","A3","D4","F#4"),("G2","B3","D4","G4"),
      ("E2","B3","E4","G4"),("C3","C4","E4","G4"),("D3","A3","D4","F#4"),("G2","B3","D4","G4")]
bass=[];chords=[]
for bar,ch in enumerate(prog):
    b=bar*4
    bass+= [(ch[0],b,0.9),(ch[0],b+1.5,0.4,0.7),(ch[0].replace('2','3') if '2' in ch[0] else ch[0],b+2,0.9),(ch[0],b+3.5,0.4,0.7)]
    for k,n in enumerate(ch[1:]):
        chords+=[(n,b+0.02*k,1.5,0.7),(n,b+2+0.02*k,1.5,0.6)]
mel=[("D5",0,0.5),("B4",0.5,0.5),("G4",1,1),("A4",2,0.5),("B4",2.5,0.5),("D5",3,1),
     ("E5",4,0.5),("D5",4.5,0.5),("C5",5,1),("E5",6,1),("G5",7,1),
     ("F#5",8,0.5),("E5",8.5,0.5),("D5",9,1),("A4",10,0.5),("B4",10.5,0.5),("C5",11,1),
     ("B4",12,1.5),("A4",13.5,0.5),("G4",14,2),
     ("B4",16,0.5),("D5",16.5,0.5),("E5",17,1),("G5",18,0.5),("E5",18.5,0.5),("D5",19,1),
     ("C5",20,0.5),("E5",20.5,0.5),("G5",21,1),("E5",22,1),("C5",23,1),
     ("D5",24,1),("F#5",25,0.5),("E5",25.5,0.5),("D5",26,1),("C5",27,1),
     ("B4",28,0.5),("A4",28.5,0.5),("G4",29,1),("D4",30,0.5),("G4",30.5,1.5)]
w('music/theme_c1.json',{"peakDb":-6,"seed":101,"music":{"bpm":116,"beats":32,"tracks":drums()+[
   {"voice":bassv,"notes":seq(bass)},{"voice":pluckv,"notes":seq(chords)},{"voice":leadv,"notes":seq(mel)}]},
   "echo":{"time":0.3879,"feedback":0.22,"mix":0.12}})
# Chinese-locale theme: D major pentatonic, plucked zither and a soft flute, 8 bars
flute=L(wave="triangle",attack=0.06,decay=0.5,sustain=0.6,release=0.12,curve=1.2,gain=0.28,filter={"type":"lowpass","cutoff":2600})
zither=L(wave="pluck",attack=0.001,decay=1.4,curve=1.1,gain=0.35,damping=0.996)
gong=L(wave="sine",freq=[110,100],attack=0.005,decay=2.0,curve=1.5,gain=0.35,fm={"ratio":1.41,"index":[1.5,0.2]})
arp=[];pent=["D4","E4","F#4","A4","B4","D5","E5","F#5"]
pat=[0,2,4,5,4,2,3,1]
for bar in range(8):
    base=[0,0,1,0,2,0,1,0][bar]
    for k,p in enumerate(pat):
        arp.append((pent[min(p+base,7)],bar*4+k*0.5,1.0,0.8 if k%2==0 else 0.55))
fl=[("A5",0,1.5),("F#5",1.5,0.5),("E5",2,2),("D5",4,1),("E5",5,1),("F#5",6,2),
    ("B5",8,1.5),("A5",9.5,0.5),("F#5",10,1),("E5",11,1),("D5",12,4),
    ("F#5",16,1),("A5",17,1),("B5",18,2),("A5",20,1),("F#5",21,0.5),("E5",21.5,0.5),("D5",22,2),
    ("E5",24,1),("F#5",25,1),("A5",26,1),("F#5",27,1),("E5",28,2),("D5",30,2)]
w('music/theme_china.json',{"peakDb":-6,"seed":202,"music":{"bpm":100,"beats":32,"tracks":[
   {"voice":zither,"notes":seq(arp)},{"voice":flute,"notes":seq(fl)},
   {"voice":gong,"repeatEvery":16,"notes":seq([("A2",0,3,0.9)])},
   {"voice":L(wave="sine",freq=[180,90],sweepTime=0.05,attack=0.001,decay=0.2,gain=0.5),"repeatEvery":2,"notes":seq([("D3",0,0.3),("D3",1.5,0.3,0.5)])},
   {"voice":hat,"repeatEvery":1,"notes":seq([("C4",0.5,0.1,0.6)])},
   {"voice":bassv,"repeatEvery":8,"notes":seq([("D2",0,3.5),("A2",4,1.5),("B2",6,1.5)])}]},
   "echo":{"time":0.45,"feedback":0.3,"mix":0.15}})
# Title: a bright 16-beat phrase that the manager restarts every 6.5 s
tmel=[("G4",0,0.5),("B4",0.5,0.5),("D5",1,1),("G5",2,1),("F#5",3,0.5),("E5",3.5,0.5),("D5",4,2),
      ("C5",6,0.5),("E5",6.5,0.5),("G5",7,1),("E5",8,1),("D5",9,0.5),("B4",9.5,0.5),("A4",10,2),
      ("B4",12,0.5),("D5",12.5,0.5),("G5",13,1.5),("D5",14.5,0.5),("G4",15,1)]
tch=[]
for bar,ch in enumerate([("G3","B3","D4"),("C4","E4","G4"),("A3","C4","E4"),("D4","F#4","A4")]):
    for k,n in enumerate(ch): tch+=[(n,bar*4+0.03*k,2,0.7),(n,bar*4+2+0.03*k,2,0.55)]
w('music/title.json',{"peakDb":-6,"seed":303,"music":{"bpm":147.6923076923077,"beats":16,"tracks":drums()+[
   {"voice":bassv,"notes":seq([("G2",0,1.8),("G2",2,1.8),("C3",4,1.8),("C3",6,1.8),("A2",8,1.8),("A2",10,1.8),("D3",12,1.8),("D3",14,1.8)])},
   {"voice":pluckv,"notes":seq(tch)},{"voice":leadv,"notes":seq(tmel)}]},
   "echo":{"time":0.3047,"feedback":0.2,"mix":0.1}})

# Character3 theme: a courtly march in B-flat, brass over timpani and a snare, 8 bars
brass=L(wave="saw",attack=0.03,decay=0.4,sustain=0.6,release=0.08,curve=1.4,gain=0.2,filter={"type":"lowpass","cutoff":1600,"q":0.7})
timp=L(wave="sine",freq=[120,70],sweepTime=0.2,attack=0.002,decay=0.6,curve=1.8,gain=0.7,drive=1.2)
horn=L(wave="triangle",attack=0.05,decay=0.6,sustain=0.7,release=0.1,curve=1.2,gain=0.3,filter={"type":"lowpass","cutoff":1200})
kprog=[("Bb2","D4","F4"),("Eb3","G4","Bb4"),("F2","C4","F4"),("Bb2","D4","F4"),("G2","D4","G4"),("Eb3","Eb4","G4"),("F2","C4","A4"),("Bb2","D4","F4")]
kch=[];kbass=[]
for bar,ch in enumerate(kprog):
    b=bar*4
    kbass+=[(ch[0],b,1.8),(ch[0],b+2,1.8,0.8)]
    for k,n in enumerate(ch[1:]): kch+=[(n,b+0.02*k,1.9,0.6),(n,b+2+0.02*k,1.9,0.5)]
kmel=[("F4",0,1),("Bb4",1,1),("D5",2,1.5),("C5",3.5,0.5),("Bb4",4,1),("G4",5,1),("Bb4",6,2),
      ("A4",8,1),("C5",9,1),("F5",10,1.5),("Eb5",11.5,0.5),("D5",12,3),("F4",15,1),
      ("Bb4",16,1),("D5",17,1),("G5",18,1.5),("F5",19.5,0.5),("Eb5",20,1),("D5",21,1),("C5",22,2),
      ("F5",24,1.5),("Eb5",25.5,0.5),("C5",26,1),("A4",27,1),("Bb4",28,3),("F4",31,1)]
# The themes sit at the first one's loudness (about -24 LUFS, tests/content/MusicTest.cpp): a brighter or denser
# theme peaks lower.
w('music/theme_knight.json',{"peakDb":-6.9,"seed":404,"music":{"bpm":104,"beats":32,"tracks":[
   {"voice":timp,"repeatEvery":4,"notes":seq([("Bb2",0,0.6),("F2",2,0.6,0.7)])},
   {"voice":snare,"repeatEvery":4,"notes":seq([("C4",1,0.2,0.7),("C4",3,0.2,0.7),("C4",3.5,0.1,0.4),("C4",3.75,0.1,0.5)])},
   {"voice":bassv,"notes":seq(kbass)},{"voice":horn,"notes":seq(kch)},{"voice":brass,"notes":seq(kmel)}]},
   "echo":{"time":0.2885,"feedback":0.25,"mix":0.14}})
# Character4 theme: a snowy waltz in F, music-box bells and a soft pad, 12 bars of three
bell=L(wave="sine",attack=0.001,decay=1.1,curve=1.6,gain=0.3,fm={"ratio":3.5,"index":[2.2,0.3]})
pad=L(wave="triangle",attack=0.25,decay=1.0,sustain=0.7,release=0.3,curve=1.0,gain=0.18,filter={"type":"lowpass","cutoff":1400})
sprog=[("F2","A3","C4"),("C3","G3","E4"),("D3","A3","F4"),("Bb2","D4","F4"),("F2","A3","C4"),("G2","Bb3","D4"),("C3","G3","E4"),("F2","A3","C4"),
       ("D3","F3","A3"),("Bb2","D4","F4"),("C3","E4","G4"),("F2","A3","C4")]
swl=[];spd=[]
for bar,ch in enumerate(sprog):
    b=bar*3
    swl+=[(ch[0],b,1,0.8),(ch[1],b+1,0.5,0.5),(ch[2],b+1,0.5,0.5),(ch[1],b+2,0.5,0.5),(ch[2],b+2,0.5,0.5)]
    spd+=[(ch[1],b,3,0.6),(ch[2],b,3,0.6)]
smel=[("C5",0,1),("F5",1,1),("A5",2,1),("G5",3,2),("E5",5,1),("F5",6,1),("A5",7,1),("D6",8,1),("C6",9,3),
      ("Bb5",12,1),("A5",13,1),("G5",14,1),("F5",15,2),("C5",17,1),("D5",18,2),("F5",20,1),("E5",21,2),("G5",23,1),
      ("A5",24,1),("C6",25,1),("A5",26,1),("F5",27,1),("D5",28,1),("F5",29,1),("G5",30,1),("E5",31,1),("C5",32,1),("F5",33,3)]
w('music/theme_snowman.json',{"peakDb":-12,"seed":505,"music":{"bpm":132,"beats":36,"tracks":[
   {"voice":pluckv,"notes":seq(swl)},{"voice":pad,"notes":seq(spd)},{"voice":bell,"notes":seq(smel)},
   {"voice":L(wave="noise",attack=0.001,decay=0.08,curve=3,gain=0.12,filter={"type":"highpass","cutoff":9000}),"repeatEvery":3,"notes":seq([("C4",1,0.1),("C4",2,0.1,0.7)])}]},
   "echo":{"time":0.4545,"feedback":0.32,"mix":0.2}})
# Character5 theme: a galloping ranch tune in A, banjo picking, a whistled lead and boom-chick bass, 8 bars
banjo=L(wave="pluck",attack=0.001,decay=0.5,curve=1.6,gain=0.3,damping=0.985)
whistle=L(wave="sine",attack=0.03,decay=0.3,sustain=0.7,release=0.06,curve=1.2,gain=0.3)
cprog=["A2","A2","D3","A2","E2","E2","A2","A2"]
cch={"A2":("A3","C#4","E4"),"D3":("D4","F#4","A4"),"E2":("E3","G#3","B3")}
cbass=[];cbj=[]
for bar,croot in enumerate(cprog):
    b=bar*4; ch=cch[croot]
    fifth={"A2":"E2","D3":"A2","E2":"B2"}[croot]
    cbass+=[(croot,b,0.5),(fifth,b+1,0.5,0.8),(croot,b+2,0.5),(fifth,b+3,0.5,0.8)]
    roll=[ch[0],ch[1],ch[2],ch[1],ch[0],ch[2],ch[1],ch[2]]
    cbj+=[(n,b+k*0.5,0.6,0.8 if k%2==0 else 0.5) for k,n in enumerate(roll)]
cmel=[("E5",0,0.75),("C#5",0.75,0.25),("A4",1,1),("C#5",2,0.5),("E5",2.5,0.5),("A5",3,1),
      ("F#5",4,0.75),("E5",4.75,0.25),("C#5",5,1),("A4",6,2),
      ("D5",8,0.75),("F#5",8.75,0.25),("A5",9,1),("F#5",10,0.5),("D5",10.5,0.5),("E5",11,1),("C#5",12,2),("A4",14,2),
      ("E5",16,0.75),("G#5",16.75,0.25),("B5",17,1),("G#5",18,0.5),("E5",18.5,0.5),("D5",19,1),
      ("C#5",20,0.75),("B4",20.75,0.25),("A4",21,1),("B4",22,1),("C#5",23,1),
      ("E5",24,1),("C#5",25,0.5),("B4",25.5,0.5),("A4",26,2),("E4",28,1),("A4",29,3)]
w('music/theme_jessie.json',{"peakDb":-7.9,"seed":606,"music":{"bpm":128,"beats":32,"tracks":[
   {"voice":kick,"repeatEvery":2,"notes":seq([("D3",0,0.4),("D3",1,0.4,0.5)])},
   {"voice":L(wave="noise",attack=0.001,decay=0.09,curve=2.5,gain=0.22,filter={"type":"bandpass","cutoff":3200,"q":1.2}),"repeatEvery":1,"notes":seq([("C4",0.5,0.1,0.8),("C4",0.75,0.1,0.4)])},
   {"voice":bassv,"notes":seq(cbass)},{"voice":banjo,"notes":seq(cbj)},{"voice":whistle,"notes":seq(cmel)}]},
   "echo":{"time":0.2344,"feedback":0.18,"mix":0.1}})
# Character6 theme: a brooding C minor chant, a low drone, tolling bells and slow toms, 8 bars
drone=L(wave="saw",attack=0.4,decay=1.0,sustain=0.8,release=0.4,curve=1.0,gain=0.16,filter={"type":"lowpass","cutoff":500,"q":1.2})
choir=L(wave="triangle",attack=0.3,decay=0.8,sustain=0.7,release=0.3,curve=1.0,gain=0.22,filter={"type":"lowpass","cutoff":1800})
toll=L(wave="sine",attack=0.002,decay=2.6,curve=1.4,gain=0.3,fm={"ratio":2.76,"index":[3.0,0.4]})
tom=L(wave="sine",freq=[110,55],sweepTime=0.25,attack=0.002,decay=0.5,curve=2,gain=0.7,drive=1.4)
nprog=[("C2","C3"),("C2","C3"),("Ab1","Ab2"),("G1","G2"),("C2","C3"),("F1","F2"),("G1","G2"),("C2","C3")]
ndr=[];nch=[]
chs={"C2":("C4","Eb4","G4"),"Ab1":("C4","Eb4","Ab4"),"G1":("B3","D4","G4"),"F1":("C4","F4","Ab4")}
for bar,(lo,hi) in enumerate(nprog):
    b=bar*4
    ndr+=[(lo,b,4,0.9),(hi,b,4,0.5)]
    nch+=[(n,b,4,0.6) for n in chs[lo]]
nmel=[("G4",0,2),("Ab4",2,1),("G4",3,1),("Eb4",4,3),("D4",7,1),("C4",8,2),("Eb4",10,1),("D4",11,1),("B3",12,4),
      ("G4",16,1.5),("Bb4",17.5,0.5),("C5",18,2),("Ab4",20,2),("G4",22,2),("F4",24,1),("Eb4",25,1),("D4",26,2),("C4",28,4)]
w('music/theme_nazgul.json',{"peakDb":-10.2,"seed":707,"music":{"bpm":76,"beats":32,"tracks":[
   {"voice":drone,"notes":seq(ndr)},{"voice":choir,"notes":seq(nch)},{"voice":brass,"transpose":-12,"notes":seq(nmel)},
   {"voice":toll,"repeatEvery":8,"notes":seq([("C4",0,4,0.8)])},
   {"voice":tom,"repeatEvery":4,"notes":seq([("C3",0,0.5),("C3",1.5,0.5,0.6),("C3",2,0.5,0.8),("C3",3.5,0.25,0.5),("C3",3.75,0.25,0.6)])}]},
   "echo":{"time":0.5921,"feedback":0.35,"mix":0.2}})
print("ok")
